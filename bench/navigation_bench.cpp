#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>

#include "platform/engine/navigation/nav_mesh.h"
#include "platform/engine/navigation/nav_mesh_builder.h"
#include "platform/engine/navigation/nav_mesh_cache.h"

namespace {

// A level-sized map: a 100x100 floor with 200 boxes of mixed size and height, some low enough
// to step onto, turned about the vertical. A fixed LCG keeps the layout the same everywhere.
ft::NavMeshBuilder makeMap() {
  uint32_t state = 12345;
  const auto next01 = [&state] {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
  };
  ft::NavMeshBuilder builder;
  builder.addBox({0, -0.5f, 0}, {50, 0.5f, 50}, glm::quat(1, 0, 0, 0));
  for (int i = 0; i < 200; ++i) {
    const glm::vec3 half{0.5f + 2.5f * next01(), 0.15f + 1.5f * next01(), 0.5f + 2.5f * next01()};
    const glm::vec3 center{-45 + 90 * next01(), half.y, -45 + 90 * next01()};
    const float yaw = 6.2831853f * next01();
    builder.addBox(center, half, glm::angleAxis(yaw, glm::vec3(0, 1, 0)));
  }
  return builder;
}

void BM_NavMeshBuild100x100With200Boxes(benchmark::State& state) {
  const ft::NavMeshBuilder builder = makeMap();
  int polygons = 0;
  for (auto _ : state) {
    auto built = builder.build();
    if (!built) {
      state.SkipWithError(built.error().c_str());
      break;
    }
    polygons = (*built)->polygonCount();
    benchmark::DoNotOptimize(built);
  }
  state.counters["polygons"] = polygons;
}
BENCHMARK(BM_NavMeshBuild100x100With200Boxes)->Unit(benchmark::kMillisecond);

// The same map's mesh read back from a baked file (NavMeshCache): what a level's load pays
// instead of the build above when its geometry was baked ahead.
void BM_NavMeshLoadBaked100x100With200Boxes(benchmark::State& state) {
  const ft::NavMeshBuilder builder = makeMap();
  const auto dir = std::filesystem::temp_directory_path() / "fireteam_bench_navmesh";
  const ft::NavMeshCache cache(dir);
  if (auto stored = cache.store(builder); !stored) {
    state.SkipWithError(stored.error().c_str());
    return;
  }
  int polygons = 0;
  for (auto _ : state) {
    auto loaded = cache.load(builder);
    if (!loaded || !*loaded) {
      state.SkipWithError(loaded ? "the baked file was not used" : loaded.error().c_str());
      break;
    }
    polygons = (*loaded)->polygonCount();
    benchmark::DoNotOptimize(loaded);
  }
  state.counters["polygons"] = polygons;
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_NavMeshLoadBaked100x100With200Boxes)->Unit(benchmark::kMicrosecond);

void BM_NavMeshFindPathAcrossTheMap(benchmark::State& state) {
  const auto built = makeMap().build();
  if (!built) {
    state.SkipWithError("the map has no navigation mesh");
    return;
  }
  std::size_t corners = 0;
  for (auto _ : state) {
    const auto path = (*built)->findPath({-47, 0, -47}, {47, 0, 47});
    corners = path.size();
    benchmark::DoNotOptimize(path.data());
  }
  state.counters["corners"] = static_cast<double>(corners);
}
BENCHMARK(BM_NavMeshFindPathAcrossTheMap)->Unit(benchmark::kMicrosecond);

}  // namespace
