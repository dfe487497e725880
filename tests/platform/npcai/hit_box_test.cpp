// Hit boxes: the head hit is counted on the plain damage path, before the damage reaches the
// health; the force path only announces it.
#include "platform/npcai/hit_box.h"

#include <gtest/gtest.h>

#include <vector>

#include "npc_fixture.h"

namespace {

// The headHit hook stores the health at the moment it is called, so the recorded values show both
// how often it ran and whether the damage had already been applied.
class HitBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.service<ft::NpcGameHooks>().headHit = [this] {
      healthAtHeadHit.push_back(soldier.health->health);
    };
  }
  // Counts the head shot's log line, which is separate from the headHit hook: the force path
  // writes the line without calling the hook.
  size_t announced() { return world.log().count("HeadShot Sound Play"); }

  ft::World world;
  npctest::TestSoldier soldier = npctest::makeSoldier(world);
  std::vector<float> healthAtHeadHit;
};

TEST_F(HitBoxTest, PlainHeadHitIsCountedBeforeTheHealthDrops) {
  soldier.head->applyDamage(30.0f);
  EXPECT_EQ(healthAtHeadHit, (std::vector<float>{200.0f}));
  EXPECT_EQ(soldier.health->health, 170.0f);
  EXPECT_EQ(announced(), 1u);
}

TEST_F(HitBoxTest, EveryPlainHeadHitCountsNotOnlyTheKillingOne) {
  soldier.head->applyDamage(150.0f);
  soldier.head->applyDamage(150.0f);
  // The second hit sees 200 - 150 = 50, so the hook runs before the damage on the killing hit as
  // well.
  EXPECT_EQ(healthAtHeadHit, (std::vector<float>{200.0f, 50.0f}));
  EXPECT_TRUE(soldier.health->dead);
}

TEST_F(HitBoxTest, PlainBodyHitIsNeitherCountedNorAnnounced) {
  soldier.body->applyDamage(30.0f);
  EXPECT_TRUE(healthAtHeadHit.empty());
  EXPECT_EQ(announced(), 0u);
  EXPECT_EQ(soldier.health->health, 170.0f);
}

TEST_F(HitBoxTest, ForcePathAnnouncesOnAnyBoxAndCountsNothing) {
  soldier.head->applyDamage(30.0f, {0, 0, 10});
  // The body box announces a head shot too, since the force path does not look at isHead. Both
  // hits still hurt: 200 - 30 - 30 = 140.
  soldier.body->applyDamage(30.0f, {0, 0, 10});
  EXPECT_TRUE(healthAtHeadHit.empty());
  EXPECT_EQ(announced(), 2u);
  EXPECT_EQ(soldier.health->health, 140.0f);
}

TEST_F(HitBoxTest, TheMultiplierScalesWhatReachesTheHealth) {
  // Each hit of 10 becomes 25 on either path, so two of them take 200 down to 150.
  soldier.head->damageMultiplier = 2.5f;
  soldier.head->applyDamage(10.0f);
  soldier.head->applyDamage(10.0f, {1, 0, 0});
  EXPECT_EQ(soldier.health->health, 150.0f);
}

TEST_F(HitBoxTest, TheHealthIsFoundUpTheHierarchyOrTakenFromTheField) {
  // The hand sits below the body box, so the search has to climb past a parent without health to
  // reach the root.
  auto& deep = world.createObject("Hand", &soldier.body->gameObject());
  auto* hand = deep.addComponent<ft::HitBox>();
  EXPECT_EQ(hand->owner(), soldier.health);
  auto& other = world.createObject("Other");
  auto* elsewhere = other.addComponent<ft::AiHealth>();
  // A health set in the field wins over the one up the hierarchy, even after owner() has found
  // that one.
  hand->health = elsewhere;
  hand->applyDamage(20.0f);
  EXPECT_EQ(elsewhere->health, 180.0f);
  EXPECT_EQ(soldier.health->health, 200.0f);

  auto& loose = world.createObject("Loose");
  loose.addComponent<ft::HitBox>()->applyDamage(20.0f);  // nothing to hurt: nothing happens
}

TEST_F(HitBoxTest, TheDamageMessageIsThePlainPath) {
  ft::Dyn amount = ft::Dyn::ofFloat(25.0);
  // The message carries only an amount, so it takes the path that calls headHit, and 200 - 25
  // leaves 175.
  EXPECT_EQ(ft::sendMessage(soldier.head->gameObject(), "ApplyDamage", {&amount, 1}), 1);
  EXPECT_EQ(healthAtHeadHit.size(), 1u);
  EXPECT_EQ(soldier.health->health, 175.0f);
}

TEST_F(HitBoxTest, TheSoldierFindsItsBodyAndHeadBoxes) {
  EXPECT_EQ(soldier.health->hitBox(false), soldier.body);
  EXPECT_EQ(soldier.health->hitBox(true), soldier.head);
}

}  // namespace
