// Component lookup by reflected type identity against the dynamic_cast walk it replaced,
// both measured in this run over the same world.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/engine/core/world.h"
#include "platform/engine/reflect/reflect.h"

namespace {

// Horn is a Motor and a Part, so a search for Motor has to accept a derived type, while a search
// for the final Horn can only match Horn itself.
class Part : public ft::Component {};
class Motor : public Part {};
class Wheel : public Part {};
class Seat : public ft::Component {};
class Lamp : public ft::Component {};
class Horn final : public Motor {};

// These run before main in the order written, so a base is reflected before the types that name
// it. The base links state the same hierarchy as the C++ classes; a new class here needs both.
const auto partR = ft::reflect<Part>("BenchPart");
const auto motorR = ft::reflect<Motor>("BenchMotor").base<Part>();
const auto wheelR = ft::reflect<Wheel>("BenchWheel").base<Part>();
const auto seatR = ft::reflect<Seat>("BenchSeat");
const auto lampR = ft::reflect<Lamp>("BenchLamp");
const auto hornR = ft::reflect<Horn>("BenchHorn").base<Motor>();

// 1,000 objects with five components each; one in ten carries the Horn looked for.
struct Garage {
  ft::World world;
  // Indices 0, 10, 20 and so on get a Horn, 100 in all, and the other 900 a plain Motor. It is
  // added last, after four components that do not match.
  Garage() {
    for (int i = 0; i < 1000; ++i) {
      auto& o = world.createObject("car");
      o.addComponent<Seat>();
      o.addComponent<Lamp>();
      o.addComponent<Wheel>();
      o.addComponent<Wheel>();
      if (i % 10 == 0)
        o.addComponent<Horn>();
      else
        o.addComponent<Motor>();
    }
    // One frame here keeps any first-step work of the new components out of the timed loops.
    world.step(1 / 60.f);
  }
};

// Skips inactive objects and disabled components. The result vector starts empty on each call, so
// its growth is part of the measured time.
template <class T>
std::vector<T*> findByDynamicCast(const ft::World& world) {
  std::vector<T*> out;
  for (ft::GameObject* o : world.allObjects())
    if (o->activeInHierarchy())
      for (auto& c : o->components())
        if (auto* t = dynamic_cast<T*>(c.get()))
          if (c->enabled()) out.push_back(t);
  return out;
}

// The same walk with only the cast exchanged; keep the two loops alike, or their difference no
// longer shows the cost of the cast.
template <class T>
std::vector<T*> findByIdentity(const ft::World& world) {
  std::vector<T*> out;
  for (ft::GameObject* o : world.allObjects())
    if (o->activeInHierarchy())
      for (auto& c : o->components())
        if (auto* t = ft::componentAs<T>(c.get()))
          if (c->enabled()) out.push_back(t);
  return out;
}

void BM_FindObjectsOfType_DynamicCastReference(benchmark::State& state) {
  Garage g;
  for (auto _ : state) benchmark::DoNotOptimize(findByDynamicCast<Horn>(g.world));
}
BENCHMARK(BM_FindObjectsOfType_DynamicCastReference);

void BM_FindObjectsOfType_ByIdentity(benchmark::State& state) {
  Garage g;
  for (auto _ : state) benchmark::DoNotOptimize(findByIdentity<Horn>(g.world));
}
BENCHMARK(BM_FindObjectsOfType_ByIdentity);

// Times the engine's own search for the same type, to set beside the two hand-written walks.
void BM_FindObjectsOfType_World(benchmark::State& state) {
  Garage g;
  for (auto _ : state) benchmark::DoNotOptimize(g.world.findObjectsOfType<Horn>());
}
BENCHMARK(BM_FindObjectsOfType_World);

void BM_GetComponentBase_DynamicCastReference(benchmark::State& state) {
  Garage g;
  // The list is taken once, outside the timing, so only the lookups are measured. One iteration
  // covers every object in it, so the reported time is for the whole list, not for one lookup.
  auto objects = g.world.allObjects();
  for (auto _ : state)
    for (ft::GameObject* o : objects) {
      Part* found = nullptr;
      for (auto& c : o->components())
        if ((found = dynamic_cast<Motor*>(c.get()))) break;
      // Uses the result, so the compiler cannot drop the search as dead code.
      benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_GetComponentBase_DynamicCastReference);

// Asks for the base type Motor, which the 100 objects with a Horn can answer only through the
// reflected base link.
void BM_GetComponentBase_ByIdentity(benchmark::State& state) {
  Garage g;
  auto objects = g.world.allObjects();
  for (auto _ : state)
    for (ft::GameObject* o : objects) benchmark::DoNotOptimize(o->getComponent<Motor>());
}
BENCHMARK(BM_GetComponentBase_ByIdentity);

}  // namespace
