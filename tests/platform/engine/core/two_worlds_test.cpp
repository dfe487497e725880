// Two worlds in one process share no state: each has its own handle table, clocks, random
// generator, store and services, side by side or one after the other.
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/core/world.h"
#include "platform/engine/physics/physics.h"

namespace {

class Counter : public ft::Component {
 public:
  int updates = 0;

 protected:
  void update() override { ++updates; }
};

TEST(TwoWorlds, SideBySideTheyShareNothing) {
  ft::World a;
  ft::World b;
  auto& oa = a.createObject("same");
  auto& ob = b.createObject("same");
  // The first object of each world takes the same slot of its own table.
  EXPECT_EQ(oa.handleSlot(), ob.handleSlot());
  ft::Handle<ft::GameObject> ha = &oa, hb = &ob;
  EXPECT_EQ(ha.get(), &oa);
  EXPECT_EQ(hb.get(), &ob);
  EXPECT_NE(a.handles().worldSlot(), b.handles().worldSlot());

  auto* ca = oa.addComponent<Counter>();
  auto* cb = ob.addComponent<Counter>();
  a.stepFrames(3, 1 / 60.f);
  b.step(1 / 60.f);
  EXPECT_EQ(ca->updates, 3);
  EXPECT_EQ(cb->updates, 1);
  EXPECT_EQ(a.time().frameCount, 3);
  EXPECT_EQ(b.time().frameCount, 1);

  a.prefs().setInt("Coins", 5);
  EXPECT_EQ(b.prefs().getInt("Coins"), 0);
  (void)a.random().range(0, 1000000);  // draws of one world do not move the other's sequence
  ft::Random fresh(0);
  EXPECT_EQ(b.random().range(0, 1000000), fresh.range(0, 1000000));
  EXPECT_NE(&a.service<ft::Physics>(), &b.service<ft::Physics>());

  // Destroying in one world leaves the other's object of the same slot alone.
  a.destroy(oa);
  a.step(1 / 60.f);
  EXPECT_FALSE(ha);
  EXPECT_TRUE(hb);
  EXPECT_EQ(b.find("same"), &ob);
  EXPECT_EQ(a.find("same"), nullptr);
  EXPECT_EQ(a.handles().liveTargets(), 0u);
  EXPECT_EQ(b.handles().liveTargets(), 2u);  // the object and its component
}

TEST(TwoWorlds, OneAfterTheOtherOldHandlesStayEmpty) {
  ft::Handle<ft::GameObject> old;
  ft::Handle<Counter> oldCounter;
  {
    ft::World first;
    auto& o = first.createObject("o");
    old = &o;
    oldCounter = o.addComponent<Counter>();
    ASSERT_TRUE(old);
  }
  EXPECT_FALSE(old);
  EXPECT_FALSE(oldCounter);
  ft::World second;  // takes the same world slot and the same object slot
  auto& o = second.createObject("o");
  o.addComponent<Counter>();
  EXPECT_FALSE(old) << "a handle of a world that is gone never reaches into the next one";
  EXPECT_FALSE(oldCounter);
  EXPECT_EQ(second.time().frameCount, 0);
  EXPECT_EQ(second.prefs().getInt("Coins"), 0);
}

TEST(TwoWorlds, ComponentsNotYetAddedHaveNoHandle) {
  auto loose = std::make_unique<Counter>();
  ft::Handle<Counter> h = loose.get();
  EXPECT_FALSE(h);
  ft::World w;
  auto& o = w.createObject("o");
  Counter* added = static_cast<Counter*>(o.addComponent(std::move(loose)));
  EXPECT_EQ(ft::Handle<Counter>(added).get(), added);
}

}  // namespace

namespace {

// A class with a class-wide single instance and a class-wide flag, as game classes have.
class Keeper : public ft::Component {
 public:
  static ft::RunInstance<Keeper> only;
  static ft::RunValue<bool> flag;

 protected:
  void awake() override { only = this; }
};
ft::RunInstance<Keeper> Keeper::only;
ft::RunValue<bool> Keeper::flag{false};

TEST(TwoWorlds, ClassWideValuesBelongToTheRunThatSetThem) {
  {
    ft::World first;
    auto* k = first.createObject("k").addComponent<Keeper>();
    Keeper::flag = true;
    EXPECT_EQ(Keeper::only.get(), k);
    EXPECT_TRUE(Keeper::flag);
  }
  EXPECT_FALSE(Keeper::only) << "no world, no instance";
  ft::World next;
  EXPECT_FALSE(Keeper::flag) << "a flag set in one run does not carry over to the next";
  EXPECT_FALSE(Keeper::only);

  // Side by side: each world's steps see their own values.
  ft::World other;
  auto* kn = next.createObject("k").addComponent<Keeper>();
  auto* ko = other.createObject("k").addComponent<Keeper>();
  next.step(1 / 60.f);
  EXPECT_EQ(Keeper::only.get(), kn);
  Keeper::flag = true;
  other.step(1 / 60.f);
  EXPECT_EQ(Keeper::only.get(), ko);
  EXPECT_FALSE(Keeper::flag);
  next.step(1 / 60.f);
  EXPECT_TRUE(Keeper::flag);
  EXPECT_EQ(ft::World::inUse(), &next);
}

// Services that look each other up, as the real ones do, once the World is going too.
struct Ledger : ft::WorldService {
  explicit Ledger(ft::World& w) : WorldService(w) { ++made; }
  ~Ledger() override { ++gone; }
  static inline int made = 0;
  static inline int gone = 0;
};
struct Clerk : ft::WorldService {
  explicit Clerk(ft::World& w) : WorldService(w) {}
  ~Clerk() override { foundAtTeardown = world().findService<Ledger>(); }
  static inline Ledger* foundAtTeardown = nullptr;
};

TEST(TwoWorlds, EachWorldFindsItsOwnServicesAndNoneThatWentAway) {
  Ledger::made = Ledger::gone = 0;
  {
    ft::World a;
    ft::World b;
    EXPECT_EQ(a.findService<Ledger>(), nullptr) << "looked for, not made";
    Clerk& clerk = a.service<Clerk>();
    Ledger& la = a.service<Ledger>();  // made after the clerk, so it goes before it
    EXPECT_EQ(&a.service<Clerk>(), &clerk);
    EXPECT_EQ(a.findService<Ledger>(), &la);
    EXPECT_EQ(b.findService<Ledger>(), nullptr) << "the other world's is not this one's";
    Ledger& lb = b.service<Ledger>();
    EXPECT_NE(&la, &lb);
    EXPECT_EQ(&la.world(), &a);
    EXPECT_EQ(&lb.world(), &b);
    Clerk::foundAtTeardown = &la;
  }
  EXPECT_EQ(Ledger::gone, 2);
  EXPECT_EQ(Clerk::foundAtTeardown, nullptr) << "the ledger had gone when the clerk looked";

  // A World made where an old one stood starts with no services of its own.
  alignas(ft::World) unsigned char storage[sizeof(ft::World)];
  auto* first = new (storage) ft::World;
  (void)first->service<Ledger>();
  first->~World();
  auto* second = new (storage) ft::World;
  EXPECT_EQ(second->findService<Ledger>(), nullptr);
  second->~World();
  EXPECT_EQ(Ledger::made, 3);
  EXPECT_EQ(Ledger::gone, 3);
}

}  // namespace
