// A whole frame of a running level: the hardest level of map 1 with its soldiers fighting the
// player, everything the game does in a frame (AI, physics, navigation, HUD, timers).
#include <benchmark/benchmark.h>

#include "app/bot.h"
#include "platform/engine/content/content.h"
#include "platform/engine/core/world.h"
#include "platform/npcai/soldier.h"

namespace {

void BM_LevelFrame(benchmark::State& state) {
  auto content = ft::Content::loadAndValidate(FIRETEAM_CONTENT_DIR);
  ft::World world(ft::WorldOptions{content, nullptr, 1});
  world.prefs().setInt("NCurrentLevelM1", 24);
  world.loadScene("Map1");
  ft::app::Bot bot(world);
  // Until the first wave stands in the arena.
  for (int i = 0; i < 60 * 5; ++i) {
    bot.think();
    world.step(1.0f / 60.0f);
  }
  size_t soldiers = 0;
  for (auto _ : state) {
    bot.think();
    world.step(1.0f / 60.0f);
    soldiers = ft::Soldier::living(world, ft::Soldier::Team::Enemy).size();
  }
  state.counters["soldiers"] = static_cast<double>(soldiers);
  state.counters["objects"] = static_cast<double>(world.allObjects().size());
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
