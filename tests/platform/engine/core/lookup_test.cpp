// Component lookup by reflected type identity, and the transform-changed notification.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/engine/core/world.h"
#include "platform/engine/reflect/reflect.h"

namespace {

// Checks lookups by type and by tag against answers obtained independently, then checks who is
// told about transform changes. The small class family below gives lookups a declared base chain,
// an interface and an unreflected class to deal with. Two tests change a world at random for 400
// rounds and compare its lookups with a plain scan after each round, before deferred destruction
// has necessarily run. The last two collect notices in a MoveLog while observers are added, moved,
// removed and destroyed.
class Shape : public ft::Component {};
class Polygon : public Shape {};
class Square : public Polygon {};
class Labelled {
 public:
  virtual ~Labelled() = default;
};
class Sign : public ft::Component, public Labelled {};
class LocalSquare : public Square {};  // not reflected

const auto shapeReflection = ft::reflect<Shape>("LookupShape");
// Definitions in one source file initialise from top to bottom, so the base is reflected before
// the class that names it.
const auto polygonReflection = ft::reflect<Polygon>("LookupPolygon").base<Shape>();
const auto squareReflection = ft::reflect<Square>("LookupSquare").base<Polygon>();
// Labelled is not declared as a base here, so a lookup by it cannot be answered from the declared
// chain.
const auto signReflection = ft::reflect<Sign>("LookupSign");

TEST(Lookup, FindsComponentsAlongTheDeclaredBaseChain) {
  ft::World world;
  auto& o = world.createObject("o");
  auto* shape = o.addComponent<Shape>();
  auto* square = o.addComponent<Square>();
  auto* sign = o.addComponent<Sign>();
  auto* local = o.addComponent<LocalSquare>();

  EXPECT_EQ(o.getComponent<Shape>(), shape);
  EXPECT_EQ(o.getComponent<Polygon>(), square);  // a Shape is not a Polygon
  EXPECT_EQ(o.getComponent<Square>(), square);
  EXPECT_EQ(o.getComponent<Labelled>(), sign);  // an interface, outside the reflection
  EXPECT_EQ(o.getComponent<LocalSquare>(), local);
  // The unreflected class still counts as a Polygon through C++ inheritance, and results follow
  // the order of addition.
  EXPECT_EQ(o.getComponents<Polygon>(), (std::vector<Polygon*>{square, local}));
  // The shape, the square and the local square; the sign is no Shape.
  EXPECT_EQ(o.getComponents<Shape>().size(), 3u);
  EXPECT_EQ(o.getComponent<Sign>(), sign);
}

TEST(Lookup, FindObjectsOfTypeKeepsCreationOrderAndSkipsTheInactive) {
  ft::World world;
  auto& a = world.createObject("a");
  auto& b = world.createObject("b");
  auto& c = world.createObject("c");
  auto* sa = a.addComponent<Square>();
  auto* pb = b.addComponent<Polygon>();
  auto* sc = c.addComponent<Square>();
  c.setActive(false);
  EXPECT_EQ(world.findObjectsOfType<Polygon>(), (std::vector<Polygon*>{sa, pb}));
  EXPECT_EQ(world.findObjectsOfType<Polygon>(true), (std::vector<Polygon*>{sa, pb, sc}));
  pb->setEnabled(false);
  EXPECT_EQ(world.findObjectOfType<Polygon>(), sa);
  EXPECT_EQ(world.findObjectsOfType<Square>(), (std::vector<Square*>{sa}));
  world.destroy(a);
  world.step(1 / 60.f);
  // With a gone, the one Square left sits on the inactive c, so it takes the flag to find it.
  EXPECT_EQ(world.findObjectOfType<Square>(true), sc);
}

// A lookup by type skips the walk when no live component can be of the class (counted per
// class along the lineage); a brute-force scan of every component is the reference after
// components of each kind come and go, alone and with their objects, with and without a
// component outside the reflection (which makes every lookup walk again).
template <class T>
std::vector<T*> scanFor(const ft::World& world) {
  std::vector<T*> out;
  // An object marked for destruction can still be listed, yet its components no longer count,
  // hence the destroying() check. A component destroyed alone has no such check and counts while
  // its object lists it. The order is by object, then by component, and the lookups must match it.
  for (ft::GameObject* o : world.allObjects())
    if (!o->destroying())
      for (auto& c : o->components())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

TEST(Lookup, TypeLookupAgreesWithAScanAsComponentsComeAndGo) {
  // A fixed seed repeats the same sequence, so the round number in a failure message is enough to
  // find it again.
  std::mt19937 rng(11);
  // The upper bound is inclusive, hence n - 1. n must not be 0, which would wrap to a huge range;
  // the callers check for empty lists first.
  auto pick = [&rng](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  ft::World world;
  for (int round = 0; round < 400; ++round) {
    std::vector<ft::GameObject*> live = world.allObjects();
    ft::GameObject* o = live.empty() ? nullptr : live[pick(live.size())];
    // An empty world can do nothing but create. Otherwise 4 and 5 both fall to the default, so a
    // third of the rounds step the world and the rest pile up changes between steps.
    switch (o ? pick(6) : 0) {
      case 0:
        world.createObject("o");
        break;
      case 1:
        switch (pick(5)) {
          case 0:
            o->addComponent<Shape>();
            break;
          case 1:
            o->addComponent<Polygon>();
            break;
          case 2:
            o->addComponent<Square>();
            break;
          case 3:
            o->addComponent<Sign>();
            break;
          default:
            // One add in twenty (1/5 times 1/4) makes an unreflected component, leaving long
            // stretches without one.
            if (pick(4) == 0) o->addComponent<LocalSquare>();  // rare: lookups walk meanwhile
        }
        break;
      case 2:
        if (!o->components().empty()) world.destroy(*o->components()[pick(o->components().size())]);
        break;
      case 3:
        world.destroy(*o);
        if (pick(2)) o->addComponent<Square>();  // added on the way out: never takes part
        break;
      default:
        world.step(1 / 60.f);
        break;
    }
    // Compared after each round, so the state between a destroy and the step that carries it out
    // is covered too. ASSERT ends the test at the first mismatch.
    ASSERT_EQ(world.findObjectsOfType<Shape>(true), scanFor<Shape>(world)) << "round " << round;
    ASSERT_EQ(world.findObjectsOfType<Polygon>(true), scanFor<Polygon>(world)) << "round " << round;
    ASSERT_EQ(world.findObjectsOfType<Square>(true), scanFor<Square>(world)) << "round " << round;
    ASSERT_EQ(world.findObjectsOfType<Sign>(true), scanFor<Sign>(world)) << "round " << round;
    const std::vector<Square*> squares = scanFor<Square>(world);
    ASSERT_EQ(world.findObjectOfType<Square>(true), squares.empty() ? nullptr : squares.front())
        << "round " << round;
  }
}

// The callback holds this, so a log must stay at its address while subscribed. moved is declared
// before sub, so it exists before a notice can arrive and is destroyed after the subscription. The
// tests declare the log after the world, so it goes first.
struct MoveLog {
  std::vector<ft::GameObject*> moved;
  ft::Subscription sub;
  explicit MoveLog(ft::World& w)
      : sub(w.onTransformChanged([this](ft::GameObject& o) { moved.push_back(&o); })) {}
};

// The tag lookup reads an index kept beside the objects; a plain scan of the world is the
// reference, after every kind of change that can move an object in or out of a tag.
TEST(Lookup, TagLookupAgreesWithAScanThroughCreationRetagActivityAndDestruction) {
  const std::vector<std::string> tags = {"Untagged", "Enemy", "Player", "MainCamera"};
  std::mt19937 rng(5);
  auto pick = [&rng](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  ft::World world;
  for (int round = 0; round < 400; ++round) {
    std::vector<ft::GameObject*> live = world.allObjects();
    switch (live.empty() ? 0 : pick(5)) {
      case 0: {
        // About half of the new objects get a parent once there are any, so later toggles and
        // destroys can affect whole subtrees.
        ft::GameObject* parent = !live.empty() && pick(2) ? live[pick(live.size())] : nullptr;
        world.createObject("o", parent).setTag(tags[pick(tags.size())]);
        break;
      }
      case 1:
        live[pick(live.size())]->setTag(tags[pick(tags.size())]);
        break;
      case 2: {
        ft::GameObject* o = live[pick(live.size())];
        // Flips the object's own flag; under an inactive parent this leaves activeInHierarchy()
        // false and must not bring the object back into the lookup.
        o->setActive(!o->activeSelf());
        break;
      }
      case 3:
        world.destroy(*live[pick(live.size())]);
        break;
      default:
        world.step(1 / 60.f);
        break;
    }
    // All tags are compared, not just the one touched, so an entry left behind under an old tag
    // shows up as well.
    for (const std::string& tag : tags) {
      std::vector<ft::GameObject*> expected;
      // Unlike scanFor, this has no destroying() check: a doomed object stays under its tag while
      // it is listed and active.
      for (ft::GameObject* o : world.allObjects())
        if (o->activeInHierarchy() && o->tag() == tag) expected.push_back(o);
      ASSERT_EQ(world.findGameObjectsWithTag(tag), expected) << "round " << round << ", " << tag;
    }
  }
}

TEST(TransformChanged, OneNoticePerChangeAndNoneWhereNobodyObserves) {
  ft::World world;
  MoveLog log(world);
  auto& root = world.createObject("root");
  auto& mid = world.createObject("mid", &root);
  auto& leaf = world.createObject("leaf", &mid);
  auto& other = world.createObject("other");

  root.transform().setLocalPosition({1, 0, 0});
  EXPECT_TRUE(log.moved.empty()) << "nothing observes this branch";

  // An observer on the leaf makes changes to its ancestors worth reporting.
  leaf.addTransformObserver();
  root.transform().setLocalPosition({2, 0, 0});
  EXPECT_EQ(log.moved, (std::vector<ft::GameObject*>{&root}));  // once, for the moved object

  // The observer moves with its object to another branch.
  log.moved.clear();
  leaf.setParent(&other);
  // Reparenting may itself give a notice, which is not what the next checks are about.
  log.moved.clear();
  root.transform().setLocalPosition({3, 0, 0});
  mid.transform().setLocalPosition({3, 0, 0});
  EXPECT_TRUE(log.moved.empty());
  other.transform().setLocalPosition({1, 1, 1});
  EXPECT_EQ(log.moved, (std::vector<ft::GameObject*>{&other}));

  log.moved.clear();
  leaf.removeTransformObserver();
  other.transform().setLocalPosition({0, 1, 1});
  EXPECT_TRUE(log.moved.empty());
  // The single observer is already removed, so a second removal has nothing to match and throws.
  EXPECT_THROW(leaf.removeTransformObserver(), std::logic_error);
}

TEST(TransformChanged, ADestroyedObserverLeavesItsAncestorsSilent) {
  ft::World world;
  MoveLog log(world);
  auto& root = world.createObject("root");
  auto& child = world.createObject("child", &root);
  child.addTransformObserver();
  world.destroy(child);
  // Destruction is deferred, so the child and the observer it never removed go in this step. If
  // the ancestors still counted that observer, moving root would be logged.
  world.step(1 / 60.f);
  root.transform().setLocalPosition({1, 0, 0});
  EXPECT_TRUE(log.moved.empty());
}

}  // namespace
