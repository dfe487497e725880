// The window's frame at 1280x720 with a level of map 1 held at 60 soldiers: the game's frame
// (the bot deciding and the world stepping, as headless) and the window's drawing of it
// (3D shapes, widgets, the swap), measured frame by frame in the same run, so that the ratio
// drawing / game logic stands beside the frame rate. Needs a display (xvfb-run on a server:
// Mesa's software renderer).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "../level_harness.h"
#include "app/window/game_window.h"
#include "app/window/gl.h"

namespace {

using Clock = std::chrono::steady_clock;

void BM_WindowFrame(benchmark::State& state) {
  const int soldiers = static_cast<int>(state.range(0));
  std::unique_ptr<ft::window::GameWindow> window;
  try {
    window = std::make_unique<ft::window::GameWindow>(1280, 720, FIRETEAM_FONT_FILE, false);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  bench::LevelHarness level(soldiers);
  // The first frames compile shaders and fill caches.
  for (int i = 0; i < 30; ++i) {
    level.frame();
    window->draw(level.world(), true);
    window->swap();
  }
  double game = 0, draw = 0, swap = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    level.frame();
    const auto t1 = Clock::now();
    window->draw(level.world(), true);
    glFinish();
    const auto t2 = Clock::now();
    window->swap();
    const auto t3 = Clock::now();
    game += std::chrono::duration<double>(t1 - t0).count();
    draw += std::chrono::duration<double>(t2 - t1).count();
    swap += std::chrono::duration<double>(t3 - t2).count();
    ++frames;
  }
  const double n = static_cast<double>(frames);
  state.counters["soldiers"] = level.livingEnemies();
  state.counters["game_ms"] = game / n * 1e3;
  state.counters["draw_ms"] = draw / n * 1e3;
  state.counters["swap_ms"] = swap / n * 1e3;
  state.counters["draw_over_game"] = (draw + swap) / game;
  state.counters["fps"] = n / (game + draw + swap);
}
BENCHMARK(BM_WindowFrame)->Arg(60)->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
