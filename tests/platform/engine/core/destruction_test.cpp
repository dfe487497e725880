// Destruction as one lifecycle: cascades drain completely, every destroy step runs once and
// nothing is freed before its own destroy step.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/engine/core/world.h"

namespace {

std::map<std::string, int> destroyed;

// On its destroy step, destroys the next link of the chain.
class Link : public ft::Component {
 public:
  ft::Handle<ft::GameObject> next;
  bool destroyComponentOnly = false;

 protected:
  void onDestroy() override {
    ++destroyed[gameObject().name()];
    EXPECT_EQ(lifeState(), ft::LifeState::Destroying);
    if (ft::GameObject* n = next.get()) {
      if (destroyComponentOnly)
        world().destroy(*n->getComponent<Link>());
      else
        world().destroy(*n);
    }
  }
};

struct Chain {
  std::vector<ft::Handle<ft::GameObject>> objects;
  Chain(ft::World& world, int n, bool nested) {
    ft::GameObject* parent = nullptr;
    for (int i = 0; i < n; ++i) {
      auto& o = world.createObject("link" + std::to_string(i), nested ? parent : nullptr);
      o.addComponent<Link>();
      if (i > 0) objects.back()->getComponent<Link>()->next = &o;
      objects.emplace_back(&o);
      parent = &o;
    }
  }
};

TEST(Destruction, AHundredObjectCascadeRunsEveryDestroyStepOnceInOneFrame) {
  destroyed.clear();
  ft::World world;
  Chain chain(world, 100, false);
  world.step(1 / 60.f);
  world.destroy(*chain.objects.front());
  world.step(1 / 60.f);
  ASSERT_EQ(destroyed.size(), 100u);
  for (auto& [name, count] : destroyed) EXPECT_EQ(count, 1) << name;
  for (auto& h : chain.objects) EXPECT_FALSE(h) << "freed by the end of the frame";
  EXPECT_TRUE(world.allObjects().empty());
  world.stepFrames(3, 1 / 60.f);  // nothing left registered to step
}

TEST(Destruction, CascadesOfComponentsAndOfNestedObjectsDrainToo) {
  for (bool nested : {false, true}) {
    destroyed.clear();
    ft::World world;
    Chain chain(world, 100, nested);
    for (auto& h : chain.objects) h->getComponent<Link>()->destroyComponentOnly = !nested;
    world.step(1 / 60.f);
    if (nested)
      world.destroy(*chain.objects.front());  // children go with their parent
    else
      world.destroy(*chain.objects.front()->getComponent<Link>());
    world.step(1 / 60.f);
    EXPECT_EQ(destroyed.size(), 100u) << (nested ? "nested" : "components");
    for (auto& [name, count] : destroyed) EXPECT_EQ(count, 1) << name;
    if (!nested)
      for (auto& h : chain.objects) {
        ASSERT_TRUE(h) << "the objects stay";
        EXPECT_EQ(h->getComponent<Link>(), nullptr);
      }
  }
}

class Recorder : public ft::Component {
 public:
  std::vector<ft::LifeState>* seen = nullptr;

 protected:
  void awake() override { seen->push_back(lifeState()); }
  void onEnable() override { seen->push_back(lifeState()); }
  void start() override { seen->push_back(lifeState()); }
  void onDisable() override { seen->push_back(lifeState()); }
  void onDestroy() override { seen->push_back(lifeState()); }
};

TEST(Destruction, OneStateFieldWalksTheLifecycleInOrder) {
  using S = ft::LifeState;
  ft::World world;
  std::vector<S> seen;
  auto& o = world.createObject("o");
  o.setActive(false);
  auto* r = o.addComponent<Recorder>();
  r->seen = &seen;
  EXPECT_EQ(r->lifeState(), S::Created);
  o.setActive(true);
  EXPECT_EQ(r->lifeState(), S::Enabled);
  r->setEnabled(false);  // disabled before its start step: it waits
  world.step(1 / 60.f);
  EXPECT_EQ(r->lifeState(), S::Awake);
  r->setEnabled(true);
  world.step(1 / 60.f);
  EXPECT_EQ(r->lifeState(), S::Started);
  ft::Handle<Recorder> h = r;
  world.destroy(o);
  EXPECT_EQ(o.lifeState(), S::Destroying);
  world.step(1 / 60.f);
  EXPECT_FALSE(h);
  // awake and enable steps see the state they lead from; start sees Started; the last
  // disable and the destroy step run while Destroying.
  EXPECT_EQ(seen, (std::vector<S>{S::Awake, S::Awake, S::Enabled, S::Awake, S::Started,
                                  S::Destroying, S::Destroying}));
  EXPECT_STREQ(ft::lifeStateName(S::Freed), "freed");
}

class Adder : public ft::Component {
 protected:
  void onDestroy() override { gameObject().addComponent<Recorder>(); }
};

TEST(Destruction, AComponentAddedDuringTeardownNeverTakesPart) {
  ft::World world;
  auto& o = world.createObject("o");
  o.addComponent<Adder>();
  world.step(1 / 60.f);
  world.destroy(o);
  world.step(1 / 60.f);  // the Recorder has no journal: any step of it would crash
  EXPECT_TRUE(world.allObjects().empty());
}

TEST(Destruction, ObjectsMadeWhereFreedOnesWereLeaveTheOldHandlesEmpty) {
  // Freed objects' storage is used again for new ones; a handle to a freed object must not
  // come back to life as the new object in its place.
  ft::World w;
  std::vector<ft::Handle<ft::GameObject>> old;
  for (int i = 0; i < 100; ++i) old.emplace_back(&w.createObject("Old" + std::to_string(i)));
  for (auto& h : old) w.destroy(*h, 0.5f);
  for (int i = 0; i < 40 && old.front(); ++i) w.step(1.0f / 60.0f);
  std::vector<ft::Handle<ft::GameObject>> fresh;
  for (int i = 0; i < 100; ++i) fresh.emplace_back(&w.createObject("New" + std::to_string(i)));
  for (auto& h : old) EXPECT_FALSE(h);
  for (int i = 0; i < 100; ++i) {
    ASSERT_TRUE(fresh[static_cast<size_t>(i)]);
    EXPECT_EQ(fresh[static_cast<size_t>(i)]->name(), "New" + std::to_string(i));
  }
  EXPECT_EQ(w.find("Old7"), nullptr);
  EXPECT_EQ(w.find("New7"), fresh[7].get());
}

// Records the order of frame steps, to see which components the world still steps.
std::vector<std::string> stepped;

std::string numbered(const char* prefix, int i) {
  std::string s = prefix;
  s += std::to_string(i);
  return s;
}
class StepProbe : public ft::Component {
 public:
  std::string label;

 protected:
  void update() override { stepped.push_back(label); }
};

TEST(Destruction, ScatteredDestructionsLeaveTheRestInTheirOrder) {
  ft::World w;
  std::vector<ft::GameObject*> objects;
  std::vector<StepProbe*> probes;
  for (int i = 0; i < 40; ++i) {
    ft::GameObject& o = w.createObject(numbered("O", i));
    for (int k = 0; k < 2; ++k) {
      auto* p = o.addComponent<StepProbe>();
      p->label = o.name() + "." + std::to_string(k);
      probes.push_back(p);
    }
    objects.push_back(&o);
  }
  w.step(1.0f / 60.0f);
  // Objects destroyed out of order, a child with its parent, and single components, all in
  // one frame; then more in a later frame.
  ft::GameObject& child = w.createObject("Child", objects[5]);
  child.addComponent<StepProbe>()->label = "Child";
  for (int i : {31, 2, 17, 5, 39, 0}) w.destroy(*objects[static_cast<size_t>(i)]);
  w.destroy(*probes[2 * 8 + 1]);   // O8.1
  w.destroy(*probes[2 * 30 + 0]);  // O30.0
  w.step(1.0f / 60.0f);
  w.destroy(*objects[20]);
  w.step(1.0f / 60.0f);

  std::vector<std::string> expectObjects, expectSteps;
  for (int i = 0; i < 40; ++i) {
    if (i == 0 || i == 2 || i == 5 || i == 17 || i == 20 || i == 31 || i == 39) continue;
    const std::string name = numbered("O", i);
    expectObjects.push_back(name);
    if (i != 30) expectSteps.push_back(name + ".0");
    if (i != 8) expectSteps.push_back(name + ".1");
  }
  std::vector<std::string> names;
  for (ft::GameObject* o : w.allObjects()) names.push_back(o->name());
  EXPECT_EQ(names, expectObjects);
  stepped.clear();
  w.step(1.0f / 60.0f);
  EXPECT_EQ(stepped, expectSteps);
  EXPECT_EQ(objects[8]->components().size(), 1u);
}

}  // namespace
