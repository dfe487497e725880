// The game as a whole: headless play from the splash as `fireteam play` runs it (its speed
// against real time and the bot's share of each frame), loading the level scene, and the
// peak resident memory of a level with 60 soldiers fighting (measured in a child process, so
// that nothing the other benchmarks left behind counts).
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <string>

#include "app/bot.h"
#include "level_harness.h"
#include "peak_memory.h"
#include "platform/engine/content/content.h"
#include "platform/engine/core/world.h"
#include "platform/engine/navigation/navigation.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kDt = 1.0f / 60.0f;

double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::shared_ptr<const ft::Content> content() {
  static const auto c = ft::Content::loadAndValidate(FIRETEAM_CONTENT_DIR);
  return c;
}

// As `fireteam play --levels 3` runs: from the splash through the hub into the first level,
// three levels played by the bot, each result screen counted up and left as the bot does.
void BM_HeadlessPlay(benchmark::State& state) {
  constexpr int kLevels = 3;
  double wall = 0, cpu = 0, thinking = 0, game = 0;
  int levels = 0;
  long frames = 0;
  int meshesBuilt = 0, meshesLoaded = 0;
  for (auto _ : state) {
    ft::World world(ft::WorldOptions{content(), nullptr, 1});
    ft::app::Bot bot(world);
    const auto start = Clock::now();
    const double cpuStart = threadSeconds();
    world.loadScene(0);
    // The bot leaves each result screen itself, after letting it count up.
    for (int i = 0; i < 60 * 60 * 30 && bot.stats().levelsPlayed < kLevels; ++i) {
      const auto t0 = Clock::now();
      bot.think();
      thinking += std::chrono::duration<double>(Clock::now() - t0).count();
      world.step(kDt);
      ++frames;
    }
    wall += std::chrono::duration<double>(Clock::now() - start).count();
    cpu += threadSeconds() - cpuStart;
    game += world.time().unscaledTime;
    levels += bot.stats().levelsPlayed;
    meshesBuilt += world.service<ft::Navigation>().meshesBuilt();
    meshesLoaded += world.service<ft::Navigation>().meshesLoaded();
  }
  state.counters["times_real_time"] = game / wall;
  // The same against the processor time the run had: what the game costs, without the time
  // slices a busy machine gave to other processes.
  state.counters["times_real_time_cpu"] = game / cpu;
  state.counters["bot_share_pct"] = thinking / wall * 100.0;
  state.counters["levels_per_run"] = levels / static_cast<double>(state.iterations());
  // What was played, so that runs of different builds can be seen to play the same game.
  state.counters["game_s_per_run"] = game / static_cast<double>(state.iterations());
  state.counters["frames_per_run"] =
      static_cast<double>(frames) / static_cast<double>(state.iterations());
  // Navigation meshes built in play and loaded as baked (the content's navmesh/ folder).
  state.counters["navmesh_built_per_run"] = meshesBuilt / static_cast<double>(state.iterations());
  state.counters["navmesh_loaded_per_run"] = meshesLoaded / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HeadlessPlay)->Iterations(3)->Unit(benchmark::kMillisecond);

// The level scene: three maps of 25 levels each, built and activated.
void BM_LoadGamePlay(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    {
      ft::World world(ft::WorldOptions{content(), nullptr, 1});
      state.ResumeTiming();
      world.loadSceneNow("GamePlay");
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadGamePlay)->Unit(benchmark::kMillisecond);

void BM_PeakMemory(benchmark::State& state) {
  long withLevel = 0, baseline = 0;
  for (auto _ : state) {
    withLevel = bench::peakResidentKiB(60);
    baseline = bench::peakResidentKiB(0);
  }
  state.counters["level60_MiB"] = static_cast<double>(withLevel) / 1024.0;
  state.counters["content_only_MiB"] = static_cast<double>(baseline) / 1024.0;
}
BENCHMARK(BM_PeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
