// Frame order and lifecycle of components in a world built in code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/core/world.h"
#include "platform/engine/reflect/reflect.h"

namespace {

// Runs a world frame by frame through step() and checks the order in which component callbacks
// arrive. Probe callbacks append "tag.callback" to this one journal, and the tests compare it as a
// whole with the expected list. The journal is global and outlives a test, so the fixture empties
// it before each one, and tests empty it again once their setup has filled it. The remaining tests
// skip the journal and check handles, finds and transforms directly.
std::vector<std::string> journal;

class Probe : public ft::Component {
 public:
  std::string tag = "p";
  // Empty by default, in which case start() activates nothing.
  ft::Handle<ft::GameObject> activateInStart;

 protected:
  void awake() override { journal.push_back(tag + ".awake"); }
  void onEnable() override { journal.push_back(tag + ".enable"); }
  void start() override {
    // Written before the activation, so whatever setActive() triggers is journaled after this
    // entry.
    journal.push_back(tag + ".start");
    if (auto* o = activateInStart.get()) o->setActive(true);
  }
  void update() override { journal.push_back(tag + ".update"); }
  void lateUpdate() override { journal.push_back(tag + ".late"); }
  void onDisable() override { journal.push_back(tag + ".disable"); }
  void onDestroy() override { journal.push_back(tag + ".destroy"); }
};

const auto reflection = ft::reflect<Probe>("LifecycleProbe").field("tag", &Probe::tag);

class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override { journal.clear(); }
  // The tag arrives after addComponent() returns. On an active object awake and enable are
  // therefore journaled as "p"; on an inactive one they come later and carry the given tag.
  Probe* probe(ft::GameObject& o, std::string tag) {
    auto* p = o.addComponent<Probe>();
    p->tag = std::move(tag);
    return p;
  }
  ft::World world;
};

TEST_F(Lifecycle, StepsRunInFrameOrder) {
  auto& o = world.createObject("o");
  journal.clear();
  probe(o, "a");  // awake and enable run inside addComponent, before the tag is set
  EXPECT_EQ(journal, (std::vector<std::string>{"p.awake", "p.enable"}));
  journal.clear();
  world.step(1 / 60.f);
  EXPECT_EQ(journal, (std::vector<std::string>{"a.start", "a.update", "a.late"}));
}

TEST_F(Lifecycle, ComponentActivatedInStartStartsBeforeAnyUpdateOfThatFrame) {
  auto& a = world.createObject("a");
  auto& b = world.createObject("b");
  // Must come before probe(b): on an active object b's awake would run at once and be cleared from
  // the journal below.
  b.setActive(false);
  auto* pa = probe(a, "a");
  probe(b, "b");
  pa->activateInStart = &b;
  journal.clear();
  world.step(1 / 60.f);
  // b wakes inside a's start() and still gets its own start before a.update. Updates then finish
  // for both objects before the first late update.
  std::vector<std::string> expected{"a.start",  "b.awake",  "b.enable", "b.start",
                                    "a.update", "b.update", "a.late",   "b.late"};
  EXPECT_EQ(journal, expected);
}

TEST_F(Lifecycle, InactiveObjectAwakesOnFirstActivationOnly) {
  auto& o = world.createObject("o");
  o.setActive(false);
  probe(o, "a");
  world.step(1 / 60.f);
  EXPECT_TRUE(journal.empty());
  o.setActive(true);
  o.setActive(false);
  o.setActive(true);
  // No start appears because no step follows the activation; the second activation enables without
  // waking again.
  EXPECT_EQ(journal, (std::vector<std::string>{"a.awake", "a.enable", "a.disable", "a.enable"}));
}

TEST_F(Lifecycle, DeactivatingAParentDisablesChildrenAndSkipsTheirSteps) {
  auto& parent = world.createObject("parent");
  auto& child = world.createObject("child", &parent);
  probe(child, "c");
  // Uses up the start callback, so the journal below holds nothing but the effect of the
  // deactivation.
  world.step(1 / 60.f);
  journal.clear();
  parent.setActive(false);
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(child.activeSelf());
  world.step(1 / 60.f);
  EXPECT_EQ(journal, (std::vector<std::string>{"c.disable"}));
}

TEST_F(Lifecycle, DestructionIsCarriedOutAtTheEndOfTheFrame) {
  auto& o = world.createObject("o");
  probe(o, "a");
  world.step(1 / 60.f);
  ft::Handle<ft::GameObject> h = &o;
  ft::Handle<Probe> hp = o.getComponent<Probe>();
  journal.clear();
  world.destroy(o);
  EXPECT_TRUE(h.alive());  // still there until the frame ends
  world.step(1 / 60.f);
  EXPECT_FALSE(h.alive());
  EXPECT_FALSE(hp.alive());
  // The object still takes part in the update and late update of its last frame, and is disabled
  // before it is destroyed.
  EXPECT_EQ(journal, (std::vector<std::string>{"a.update", "a.late", "a.disable", "a.destroy"}));
}

TEST_F(Lifecycle, DelayedDestructionFollowsGameTime) {
  auto& o = world.createObject("o");
  ft::Handle<ft::GameObject> h = &o;
  world.destroy(o, 0.5f);
  // 29 frames are about 0.483 s, short of the 0.5 s delay; two more make about 0.517 s. Exactly 30
  // frames would leave the result to float rounding.
  world.stepFrames(29, 1 / 60.f);
  EXPECT_TRUE(h.alive());
  world.stepFrames(2, 1 / 60.f);
  EXPECT_FALSE(h.alive());
}

TEST_F(Lifecycle, DestroyingAParentDestroysItsChildren) {
  auto& parent = world.createObject("parent");
  auto& child = world.createObject("child", &parent);
  ft::Handle<ft::GameObject> h = &child;
  world.destroy(parent);
  world.step(1 / 60.f);
  EXPECT_FALSE(h.alive());
  EXPECT_EQ(world.allObjects().size(), 0u);
}

TEST_F(Lifecycle, HandlesOfReusedSlotsStayEmpty) {
  ft::Handle<ft::GameObject> old;
  {
    // The reference is confined to this block because it dangles once the step has destroyed the
    // object.
    auto& o = world.createObject("first");
    old = &o;
    world.destroy(o);
    world.step(1 / 60.f);
  }
  auto& fresh = world.createObject("second");
  EXPECT_FALSE(old.alive());
  EXPECT_NE(old.get(), &fresh);
}

TEST_F(Lifecycle, FindsRespectActiveFlags) {
  auto& a = world.createObject("Target");
  a.setTag("Enemy");
  auto& b = world.createObject("Hidden");
  b.setTag("Enemy");
  b.setActive(false);
  probe(b, "hidden");
  EXPECT_EQ(world.find("Target"), &a);
  EXPECT_EQ(world.find("Hidden"), nullptr);
  EXPECT_EQ(world.findGameObjectsWithTag("Enemy").size(), 1u);
  EXPECT_EQ(world.findObjectOfType<Probe>(), nullptr);
  EXPECT_NE(world.findObjectOfType<Probe>(true), nullptr);
}

TEST_F(Lifecycle, WorldPositionIsComposedThroughParents) {
  auto& parent = world.createObject("parent");
  parent.transform().setPosition({10, 0, 0});
  parent.transform().setEulerAngles({0, 90, 0});
  auto& child = world.createObject("child", &parent);
  child.transform().setLocalPosition({0, 0, 1});
  // A 90 degree turn about y carries the child's local +z onto world +x, giving x = 10 + 1 = 11
  // and z = 0.
  glm::vec3 p = child.transform().position();
  EXPECT_NEAR(p.x, 11, 1e-5);
  EXPECT_NEAR(p.z, 0, 1e-5);
  child.setParent(nullptr);
  // Detaching keeps the world position: had the local one been kept, x would fall to 0.
  EXPECT_NEAR(child.transform().position().x, 11, 1e-5);
}

}  // namespace
