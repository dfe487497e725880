// Frame dispatch and routine resume costs of the engine loop, each beside its bare reference
// measured over the same objects in the same run: a virtual call per component, a coroutine
// resume per routine.
#include <benchmark/benchmark.h>

#include <chrono>
#include <coroutine>
#include <memory>
#include <random>
#include <vector>

#include "alloc_counter.h"
#include "platform/engine/core/world.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kObjects = 10000;
constexpr float kDt = 1.0f / 60.0f;

class Idle : public ft::Component {
 public:
  // Public here so that the reference loop can call the very same override.
  void update() override {}
};

// Objects made between allocations of random sizes, so that they lie scattered over the heap
// as in a long-running game rather than packed in creation order.
std::vector<Idle*> scatteredIdles(ft::World& world, int n) {
  std::mt19937 rng(1);
  std::vector<std::unique_ptr<char[]>> gaps;
  std::vector<Idle*> out;
  for (int i = 0; i < n; ++i) {
    gaps.emplace_back(new char[16 + rng() % 512]);
    out.push_back(world.createObject("o").addComponent<Idle>());
  }
  return out;
}

void BM_FrameDispatch(benchmark::State& state) {
  ft::World world;
  std::vector<Idle*> idles = scatteredIdles(world, kObjects);
  std::vector<ft::Component*> bases(idles.begin(), idles.end());
  world.step(kDt);
  double dispatch = 0, bare = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    world.step(kDt);
    auto t1 = Clock::now();
    for (ft::Component* c : bases) static_cast<Idle*>(c)->update();
    benchmark::ClobberMemory();
    auto t2 = Clock::now();
    dispatch += std::chrono::duration<double>(t1 - t0).count();
    bare += std::chrono::duration<double>(t2 - t1).count();
  }
  const double calls = static_cast<double>(state.iterations()) * kObjects;
  state.counters["ns_per_component"] = dispatch / calls * 1e9;
  state.counters["ns_bare_virtual"] = bare / calls * 1e9;
  state.counters["ratio"] = dispatch / bare;
}
BENCHMARK(BM_FrameDispatch)->Unit(benchmark::kMillisecond);

class Waiter : public ft::Component {
 public:
  ft::Routine loop() {
    for (;;) co_await ft::nextFrame();
  }
};

// The least a coroutine can be: suspended after every step, resumed by hand.
struct Bare {
  struct promise_type {
    Bare get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() {}
  };
  std::coroutine_handle<promise_type> handle;
};

Bare bareLoop(int* counter) {
  for (;;) {
    ++*counter;
    co_await std::suspend_always{};
  }
}

void BM_RoutineResume(benchmark::State& state) {
  ft::World world;
  auto& o = world.createObject("o");
  auto* w = o.addComponent<Waiter>();
  for (int i = 0; i < kObjects; ++i) w->startRoutine(w->loop());
  int counter = 0;
  std::vector<std::coroutine_handle<>> bares;
  for (int i = 0; i < kObjects; ++i) bares.push_back(bareLoop(&counter).handle);
  world.step(kDt);
  world.step(kDt);
  const uint64_t before = bench::allocations();
  double routines = 0, bare = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    world.step(kDt);
    auto t1 = Clock::now();
    for (auto h : bares) h.resume();
    auto t2 = Clock::now();
    routines += std::chrono::duration<double>(t1 - t0).count();
    bare += std::chrono::duration<double>(t2 - t1).count();
  }
  const uint64_t allocations = bench::allocations() - before;
  benchmark::DoNotOptimize(counter);
  for (auto h : bares) h.destroy();
  const double resumes = static_cast<double>(state.iterations()) * kObjects;
  state.counters["allocs_per_resume"] = static_cast<double>(allocations) / resumes;
  state.counters["ns_per_resume"] = routines / resumes * 1e9;
  state.counters["ns_bare_resume"] = bare / resumes * 1e9;
  state.counters["ratio"] = routines / bare;
}
BENCHMARK(BM_RoutineResume)->Unit(benchmark::kMillisecond);

}  // namespace
