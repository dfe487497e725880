// A whole frame of a running level (AI, physics, navigation, HUD, timers, the bot) with
// 5 to 200 soldiers fighting, its heap allocations, how it grows with the soldiers, and the
// spread of frame costs over a whole level from the map's load to its result screen.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "app/bot.h"
#include "level_harness.h"
#include "platform/engine/content/content.h"
#include "platform/engine/core/world.h"
#include "platform/engine/navigation/navigation.h"
#include "platform/engine/physics/physics.h"

namespace {

using Clock = std::chrono::steady_clock;

void BM_LevelFrame(benchmark::State& state) {
  bench::LevelHarness level(static_cast<int>(state.range(0)));
  // Steady state: the first frames after the set-up may still grow buffers.
  for (int i = 0; i < 120; ++i) level.frame();
  const uint64_t game = level.gameAllocations(), bot = level.botAllocations();
  const double gameSeconds = level.gameSeconds(), botSeconds = level.botSeconds();
  for (auto _ : state) level.frame();
  const auto frames = static_cast<double>(state.iterations());
  // The game's frame alone (World::step, processor time); the bot, a stand-in for the
  // player, is counted apart.
  state.counters["frame_us"] = (level.gameSeconds() - gameSeconds) / frames * 1e6;
  state.counters["bot_us"] = (level.botSeconds() - botSeconds) / frames * 1e6;
  // Counted from two seconds past the set-up, while the level's lists may still grow (bullet
  // marks live ten seconds); the steady-state figure of the goal is BM_LevelAllocations.
  state.counters["allocs_per_frame"] = static_cast<double>(level.gameAllocations() - game) / frames;
  state.counters["bot_allocs_per_frame"] =
      static_cast<double>(level.botAllocations() - bot) / frames;
  state.counters["soldiers"] = level.livingEnemies();
  state.counters["objects"] = static_cast<double>(level.world().allObjects().size());
}
BENCHMARK(BM_LevelFrame)
    ->Arg(5)
    ->Arg(10)
    ->Arg(60)
    ->Arg(120)
    ->Arg(200)
    ->Unit(benchmark::kMicrosecond);

// Heap allocations of the world's frames in steady state, counted over a fixed stretch of
// play. Steady state: the level has played a minute past its set-up, six lifetimes of the
// bullet marks, so every list the level fills has grown to what the fight needs. Any
// allocation after that is reported, and the goals table marks the goal missed.
void BM_LevelAllocations(benchmark::State& state) {
  constexpr int kSettleFrames = 60 * 60;
  constexpr int kCountedFrames = 60 * 60;
  double perFrame = 0.0;
  uint64_t counted = 0;
  for (auto _ : state) {
    bench::LevelHarness level(static_cast<int>(state.range(0)));
    for (int i = 0; i < kSettleFrames; ++i) level.frame();
    const uint64_t before = level.gameAllocations();
    level.traceGameAllocations(bench::allocationTraceRequested());
    for (int i = 0; i < kCountedFrames; ++i) level.frame();
    level.traceGameAllocations(false);
    counted = level.gameAllocations() - before;
    perFrame = static_cast<double>(counted) / kCountedFrames;
    state.counters["soldiers"] = level.livingEnemies();
  }
  state.counters["allocs_per_frame"] = perFrame;
  state.counters["allocations"] = static_cast<double>(counted);
  state.counters["frames"] = kCountedFrames;
  state.SetLabel(counted == 0 ? "none"
                              : "MISSED: " + std::to_string(counted) +
                                    " allocations (FIRETEAM_BENCH_ALLOC_TRACE=1 shows them)");
}
BENCHMARK(BM_LevelAllocations)
    ->Arg(5)
    ->Arg(60)
    ->Arg(200)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Where the frame goes: the physics step and queries and the navigation requests are
// measured by the engine's cost meters; the bot's decisions by the harness; the game logic
// is the rest of the world's frame (the components' steps, the NPC AI's decisions, routines
// and the loop itself). The meters read the clock around every call, so this case runs
// apart from the plain frame figure.
void BM_LevelProfile(benchmark::State& state) {
  bench::LevelHarness level(static_cast<int>(state.range(0)));
  for (int i = 0; i < 120; ++i) level.frame();
  ft::World& world = level.world();
  auto& physics = world.service<ft::Physics>();
  auto& navigation = world.service<ft::Navigation>();
  ft::CostMeter* meters[] = {&physics.stepCost, &physics.queryCost, &physics.syncCost,
                             &navigation.queryCost, &navigation.buildCost};
  for (ft::CostMeter* m : meters) m->reset();
  double frames = 0, bot = 0, step = 0;
  for (auto _ : state) {
    // The meters count inside the world's frame only: the bot's own raycasts are not in it.
    const auto t0 = Clock::now();
    level.bot().think();
    for (ft::CostMeter* m : meters) m->enabled = true;
    const auto t1 = Clock::now();
    world.step(1.0f / 60.0f);
    const auto t2 = Clock::now();
    for (ft::CostMeter* m : meters) m->enabled = false;
    bot += std::chrono::duration<double>(t1 - t0).count();
    step += std::chrono::duration<double>(t2 - t1).count();
    frames += 1;
  }
  const double physicsSeconds = physics.stepCost.seconds + physics.queryCost.seconds;
  const double navigationSeconds = navigation.queryCost.seconds + navigation.buildCost.seconds;
  const double us = 1e6 / frames;
  state.counters["frame_us"] = step * us;
  state.counters["logic_us"] = (step - physicsSeconds - navigationSeconds) * us;
  state.counters["physics_step_us"] = physics.stepCost.seconds * us;
  state.counters["physics_queries_us"] = physics.queryCost.seconds * us;
  state.counters["raycasts_per_frame"] = static_cast<double>(physics.queryCost.calls) / frames;
  state.counters["physics_sync_us"] = physics.syncCost.seconds * us;
  state.counters["synced_per_frame"] = static_cast<double>(physics.syncCost.calls) / frames;
  state.counters["navigation_us"] = navigationSeconds * us;
  state.counters["paths_per_frame"] = static_cast<double>(navigation.queryCost.calls) / frames;
  state.counters["bot_us"] = bot * us;
}
BENCHMARK(BM_LevelProfile)->Arg(60)->Arg(120)->Arg(200)->Unit(benchmark::kMicrosecond);

// The frame at 60, 120 and 200 soldiers, measured in interleaved batches so that a change of
// the machine's load during the run weighs on every size alike.
void BM_LevelLinearity(benchmark::State& state) {
  constexpr int kSizes[] = {60, 120, 200};
  std::vector<std::unique_ptr<bench::LevelHarness>> levels;
  for (int n : kSizes) levels.push_back(std::make_unique<bench::LevelHarness>(n));
  for (auto& l : levels)
    for (int i = 0; i < 120; ++i) l->frame();
  // The game's frame alone (processor time of World::step), as in BM_LevelFrame.
  double seconds[3] = {};
  for (auto _ : state) {
    for (size_t k = 0; k < levels.size(); ++k) {
      const double before = levels[k]->gameSeconds();
      for (int i = 0; i < 30; ++i) levels[k]->frame();
      seconds[k] += levels[k]->gameSeconds() - before;
    }
  }
  const double frames = static_cast<double>(state.iterations()) * 30.0;
  state.counters["us_at_60"] = seconds[0] / frames * 1e6;
  state.counters["us_at_120"] = seconds[1] / frames * 1e6;
  state.counters["us_at_200"] = seconds[2] / frames * 1e6;
  state.counters["ratio_120_60"] = seconds[1] / seconds[0];
  state.counters["ratio_200_60"] = seconds[2] / seconds[0];
}
BENCHMARK(BM_LevelLinearity)->Iterations(40)->Unit(benchmark::kMillisecond);

std::vector<ft::Scene*> scenes(ft::World& world) { return world.loadedScenes(); }

// One whole level as the bot plays it (soldiers mortal, the level's own waves), from the
// map's load up to the result screen: the costliest frame against the median. The seeded
// level is played three times frame for frame alike, and each frame's cost is the least of
// its three, so that a time slice the machine gave to another process is not taken for a
// hitch of the game. Frames that carry out a scene load (the player sees the loading
// screen) are counted apart; the navigation mesh is built in such a frame.
void BM_LevelHitch(benchmark::State& state) {
  static const auto content = ft::Content::loadAndValidate(FIRETEAM_CONTENT_DIR);
  constexpr int kPlays = 3;
  std::vector<double> costs;  // per frame, the least over the plays; loads negative
  std::string result;
  for (auto _ : state) {
    costs.clear();
    for (int play = 0; play < kPlays; ++play) {
      ft::World world(ft::WorldOptions{content, nullptr, 7});
      world.prefs().setInt("NCurrentLevelM1", 1);
      ft::app::Bot bot(world);
      world.loadScene("Map1");
      for (size_t i = 0; i < 60 * 60 * 10 && bot.stats().levelsPlayed == 0; ++i) {
        const std::vector<ft::Scene*> before = scenes(world);
        const auto t0 = Clock::now();
        bot.think();
        world.step(1.0f / 60.0f);
        double cost = std::chrono::duration<double>(Clock::now() - t0).count();
        if (scenes(world) != before) cost = -cost;
        if (play == 0)
          costs.push_back(cost);
        else if (i < costs.size() && std::abs(cost) < std::abs(costs[i]))
          costs[i] = cost;
      }
      result = bot.stats().levelsPlayed == 0 ? "no result within 10 minutes"
               : bot.stats().levelsWon > 0   ? "won"
                                             : "lost";
    }
    state.SetLabel(result.empty() ? "no result within 10 minutes" : result);
  }
  std::vector<double> sorted;
  double worstLoad = 0.0;
  size_t worstFrame = 0;
  int loads = 0;
  for (size_t i = 0; i < costs.size(); ++i) {
    if (costs[i] < 0) {
      worstLoad = std::max(worstLoad, -costs[i]), ++loads;
      continue;
    }
    if (sorted.empty() || costs[i] > costs[worstFrame]) worstFrame = i;
    sorted.push_back(costs[i]);
  }
  std::sort(sorted.begin(), sorted.end());
  const double median = sorted.empty() ? 0.0 : sorted[sorted.size() / 2];
  const double worst = sorted.empty() ? 0.0 : sorted.back();
  state.counters["frames"] = static_cast<double>(costs.size());
  state.counters["median_us"] = median * 1e6;
  state.counters["worst_us"] = worst * 1e6;
  state.counters["worst_frame"] = static_cast<double>(worstFrame);
  state.counters["worst_to_median"] = median > 0 ? worst / median : 0.0;
  // How many frames are over the goal's 4x the median, and the next-worst one after the worst.
  state.counters["frames_over_4x"] = static_cast<double>(
      sorted.end() - std::upper_bound(sorted.begin(), sorted.end(), 4.0 * median));
  state.counters["second_worst_us"] = sorted.size() > 1 ? sorted[sorted.size() - 2] * 1e6 : 0.0;
  // The same without the frame that shows the result screen, for the report beside the goal
  // (the goal itself counts that frame). The bot reads the result in the frame after it, the
  // last one played, so it is the one before the last.
  double worstInPlay = 0.0;
  for (size_t i = 0; i + 2 < costs.size(); ++i) worstInPlay = std::max(worstInPlay, costs[i]);
  state.counters["worst_in_play_us"] = worstInPlay * 1e6;
  state.counters["in_play_to_median"] = median > 0 ? worstInPlay / median : 0.0;
  state.counters["load_frames"] = loads;
  state.counters["worst_load_ms"] = worstLoad * 1e3;
  // Where to look next: the frames over 4x the median, costliest first, as frame:us (the
  // frame number counts from the map's load; a seeded play puts each event on the same frame).
  std::vector<size_t> over;
  for (size_t i = 0; i < costs.size(); ++i)
    if (costs[i] > 4.0 * median) over.push_back(i);
  std::sort(over.begin(), over.end(), [&costs](size_t a, size_t b) { return costs[a] > costs[b]; });
  std::string list;
  for (size_t k = 0; k < over.size() && k < 12; ++k)
    list += fmt::format("{}{}:{:.0f}", k ? " " : "", over[k], costs[over[k]] * 1e6);
  if (!list.empty()) state.SetLabel(result + "; over 4x: " + list);
}
BENCHMARK(BM_LevelHitch)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
