// Frame dispatch and routine resume costs of the engine loop.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/engine/core/world.h"

namespace {
std::atomic<uint64_t> allocations{0};
}

// Counts heap allocations so the routine benchmark can report allocations per resume.
// The replacement pairs malloc with free, which g++ cannot see through.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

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
  uint64_t before = allocations.load();
  uint64_t frames = 0;
  for (auto _ : state) {
    world.step(1 / 60.f);
    ++frames;
  }
  state.counters["allocs_per_resume"] =
      static_cast<double>(allocations.load() - before) / static_cast<double>(frames * n);
  state.counters["ns_per_resume"] = benchmark::Counter(
      static_cast<double>(frames) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RoutineResume)->Arg(10000);

}  // namespace
