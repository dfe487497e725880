// The nearest-enemy chooser: when it scans, whom it picks, and how the look-at constraints'
// sources change.
#include "aim/aim_manger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/animation/look_at_constraint.h"
#include "platform/engine/core/world.h"
#include "platform/engine/input/input_service.h"

namespace {

using game::AimManger;

// Checks AimManger with tagged enemies and look-at constraints placed around a player at the
// origin. Enemies and constraints have to exist before start(), because the component collects
// both in its first frame and works from those lists afterwards. Tests then call ClosestEnemy
// directly, or run a frame with a chosen counter, and read back the chosen enemy, the constraints'
// sources and the log.
class Chooser : public ::testing::Test {
 protected:
  ft::GameObject& enemy(const char* name, glm::vec3 at) {
    auto& o = world.createObject(name);
    o.setTag("Enemy");
    o.transform().setPosition(at);
    return o;
  }
  ft::LookAtConstraint& constraint(const char* name, std::vector<ft::GameObject*> sources = {}) {
    auto* c = world.createObject(name).addComponent<ft::LookAtConstraint>();
    for (auto* s : sources) c->addSource({s, 1.0f});
    return *c;
  }
  AimManger& start() {
    auto* m = world.createObject("player").addComponent<AimManger>();
    world.step(1 / 60.f);
    world.log().clear();
    return *m;
  }
  // Runs the frame whose counter reads `frame`.
  void runFrame(int64_t frame) {
    // The step raises the counter by one before the component reads it, so it is set one short:
    // runFrame(600) stores 599.
    world.time().frameCount = frame - 1;
    world.step(1 / 60.f);
  }
  std::vector<std::string> logLines() {
    std::vector<std::string> out;
    for (auto& l : world.log().lines()) out.push_back(l.text);
    return out;
  }
  static ft::GameObject* source(const ft::LookAtConstraint& c, int i) {
    return c.getSource(i).source.get();
  }

  ft::World world;
};

TEST_F(Chooser, StartCollectsActiveEnemiesAndEveryConstraint) {
  auto& a = enemy("a", {0, 0, 5});
  // This enemy and the crate are both nearer than a, so picking either would show: one is
  // inactive, the other lacks the Enemy tag.
  enemy("hidden", {0, 0, 1}).setActive(false);
  world.createObject("crate").transform().setPosition({0, 0, 1});
  auto& b = enemy("b", {0, 0, 7});
  auto& c1 = constraint("leftArm");
  auto& c2 = constraint("rightArm");
  auto& m = start();
  ASSERT_EQ(m.enemiesList.size(), 2u);
  EXPECT_EQ(m.enemiesList[0].get(), &a);
  EXPECT_EQ(m.enemiesList[1].get(), &b);
  ASSERT_EQ(m.ConCompEnemies.size(), 2u);
  EXPECT_EQ(m.ConCompEnemies[0].get(), &c1);
  EXPECT_EQ(m.ConCompEnemies[1].get(), &c2);

  enemy("late", {0, 0, 0.5f});
  runFrame(600);
  EXPECT_EQ(m.closestEnemy.get(), &a) << "enemies made after the start are not in the list";
}

TEST_F(Chooser, ScansOnEveryMultipleOf600thFrame) {
  auto& near = enemy("near", {0, 0, 3});
  auto& c = constraint("arm");
  auto& m = start();
  for (auto [frame, scans] : {std::pair<int64_t, bool>{599, false},
                              {600, true},
                              {601, false},
                              {1199, false},
                              {1200, true}}) {
    if (c.sourceCount() > 0) c.removeSource(0);
    // Undoes the previous round's result, so a non-null value after the frame can only come from a
    // scan in that frame.
    m.closestEnemy.reset();
    world.log().clear();
    runFrame(frame);
    EXPECT_EQ(world.log().count("CheckClosestEnemy"), scans ? 1u : 0u) << "frame " << frame;
    EXPECT_EQ(m.closestEnemy.get(), scans ? &near : nullptr) << "frame " << frame;
  }
}

TEST_F(Chooser, NearestWinsTiesGoToTheEarlierEntryAndOneSourceStaysOne) {
  auto& far = enemy("far", {0, 0, 9});
  auto& tieA = enemy("tieA", {4, 0, 0});
  auto& tieB = enemy("tieB", {0, 0, -4});
  auto& one = constraint("one", {&far});
  auto& none = constraint("none");
  // Starts as tieB, far. The first improvement drops tieB and appends far, giving far, far; the
  // second drops one far and appends tieA, giving far, tieA.
  auto& two = constraint("two", {&tieB, &far});
  auto& m = start();
  // Distances in list order are 9, 4 and 4. After far, tieA beats 9, but tieB does not beat 4
  // because only a strictly smaller distance counts.
  m.ClosestEnemy();

  EXPECT_EQ(m.closestEnemy.get(), &tieA);
  // Two improvements (far, then tieA), each logged once per constraint.
  EXPECT_EQ(logLines(), (std::vector<std::string>{"far", "far", "far", "tieA", "tieA", "tieA"}));
  ASSERT_EQ(one.sourceCount(), 1);
  EXPECT_EQ(source(one, 0), &tieA);
  EXPECT_EQ(one.getSource(0).weight, 1.0f);
  ASSERT_EQ(none.sourceCount(), 1);
  EXPECT_EQ(source(none, 0), &tieA);
  // Every improvement drops the first source and appends one.
  ASSERT_EQ(two.sourceCount(), 2);
  EXPECT_EQ(source(two, 0), &far);
  EXPECT_EQ(source(two, 1), &tieA);
}

TEST_F(Chooser, EnemyAtExactlyMaxRangeIsNeverChosen) {
  auto& edge = enemy("edge", {0, 0, 10});
  auto& kept = enemy("kept", {0, 0, 50});
  auto& c = constraint("arm", {&kept});
  auto& m = start();
  m.maxRange = 10.0f;
  // At 50 this enemy is out of range as well, so the scan finds nobody and has to leave both the
  // target and the source as they were.
  m.closestEnemy = &kept;
  m.ClosestEnemy();
  EXPECT_EQ(m.closestEnemy.get(), &kept);
  ASSERT_EQ(c.sourceCount(), 1);
  EXPECT_EQ(source(c, 0), &kept);
  m.maxRange = 10.001f;
  m.ClosestEnemy();
  EXPECT_EQ(m.closestEnemy.get(), &edge);
}

TEST_F(Chooser, DestroyedEnemiesAndConstraintsAreSkipped) {
  auto& nearest = enemy("nearest", {0, 0, 1});
  auto& next = enemy("next", {0, 0, 2});
  auto& gone = constraint("gone");
  auto& c = constraint("arm");
  auto& m = start();
  world.destroy(nearest);
  world.destroy(gone.gameObject());
  // Destruction waits for the end of the frame; from then on nearest and gone are dangling
  // references.
  world.step(1 / 60.f);
  m.ClosestEnemy();
  EXPECT_EQ(m.closestEnemy.get(), &next);
  EXPECT_EQ(source(c, 0), &next);
}

TEST_F(Chooser, LeftControlShootsOnlyLogs) {
  enemy("e", {0, 0, 1});
  auto& m = start();
  world.service<ft::InputService>().pressKey(ft::Key::LeftControl);
  // Frame 2 is no scan frame, so the enemy 1 unit away stays unchosen and the log holds the shot's
  // line alone.
  runFrame(2);
  EXPECT_EQ(logLines(), std::vector<std::string>{"AutoAssistFire!"});
  EXPECT_FALSE(m.closestEnemy);
  // The key is not released in between, yet the count stays 1: only the frame of the press fires.
  runFrame(3);
  EXPECT_EQ(world.log().count("AutoAssistFire!"), 1u);
}

}  // namespace
