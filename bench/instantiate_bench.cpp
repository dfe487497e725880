// Making objects in play: a soldier of the level's waves instantiated from its template
// into a running level (map 1, five soldiers fighting), the cost of a wave's arrival.
#include <benchmark/benchmark.h>

#include <chrono>

#include "level/spawner_script.h"
#include "level_harness.h"
#include "platform/engine/content/template.h"
#include "platform/engine/core/world.h"

namespace {

using Clock = std::chrono::steady_clock;

void BM_InstantiateSoldier(benchmark::State& state) {
  bench::LevelHarness level(5);
  ft::World& world = level.world();
  game::SpawnerScript* sp = game::SpawnerScript::sp.get();
  const ft::Template& kind = *sp->waves[0].agents[0].tmpl;
  const glm::vec3 at = sp->spawnPoints[0]->transform().position() + glm::vec3(0, 0, 40);
  double instantiate = 0.0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    ft::GameObject* soldier = world.instantiate(kind, at, glm::quat(1, 0, 0, 0));
    instantiate += std::chrono::duration<double>(Clock::now() - t0).count();
    world.step(1.0f / 60.0f);
    world.destroy(*soldier);
    world.step(1.0f / 60.0f);
  }
  state.counters["instantiate_us"] = instantiate / static_cast<double>(state.iterations()) * 1e6;
}
BENCHMARK(BM_InstantiateSoldier)->Unit(benchmark::kMicrosecond);

}  // namespace
