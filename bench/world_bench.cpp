// Frame dispatch and routine resume costs of the engine loop.
#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "platform/engine/core/world.h"

namespace {

class Idle : public ft::Component {
 protected:
  void update() override {}
};

class Waiter : public ft::Component {
 public:
  ft::Routine loop() {
    for (;;) co_await ft::nextFrame();
  }
};

void BM_FrameDispatch(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  ft::World world;
  for (int i = 0; i < n; ++i) world.createObject("o").addComponent<Idle>();
  world.step(1 / 60.f);
  for (auto _ : state) world.step(1 / 60.f);
  state.counters["ns_per_component"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
  state.counters["ns_per_component"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * n,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameDispatch)->Arg(10000);

void BM_RoutineResume(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  ft::World world;
  auto& o = world.createObject("o");
  auto* w = o.addComponent<Waiter>();
  for (int i = 0; i < n; ++i) w->startRoutine(w->loop());
  world.step(1 / 60.f);
  world.step(1 / 60.f);
  uint64_t before = bench::allocations();
  uint64_t frames = 0;
  for (auto _ : state) {
    world.step(1 / 60.f);
    ++frames;
  }
  state.counters["allocs_per_resume"] =
      static_cast<double>(bench::allocations() - before) / static_cast<double>(frames * n);
  state.counters["ns_per_resume"] = benchmark::Counter(
      static_cast<double>(frames) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RoutineResume)->Arg(10000);

}  // namespace
