/*
 * Covers dropping weapons: by key press, by death and by a direct DropWeapon call. A successful
 * drop clears the slot's ownership, lowers totalWeapons if the gun was counted, spawns a loose
 * object and then looks for a replacement to bring into hand. The dropWeapon flag stays set until
 * a switch clears it, so the tests read it to tell a finished drop from one without a replacement.
 * Tests set up ownership first, select a gun, and arrange special states last.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/physics/rigidbody.h"
#include "platform/fpskit/fps_input.h"
#include "platform/fpskit/fps_movement.h"
#include "platform/fpskit/player_controller.h"
#include "platform/fpskit/weapon_behavior.h"
#include "weapons/player_weapons.h"
#include "weapons_fixture.h"

namespace game::test {
namespace {

class PlayerWeaponsDrop : public WeaponsFixture {
 public:
  void buildOwning(std::vector<int> owned,
                   std::function<void(int, ft::WeaponBehavior&)> configure = {}) {
    FixtureOptions options;
    options.owned = std::move(owned);
    options.configureSlot = std::move(configure);
    build(options);
    // At 3 s the level is past its first two seconds, during which presses are ignored and
    // switches complete without their wait.
    runUntilLevelTime(3.0);
  }
  void selectNow(int index) {
    pw->StartSelectWeapon(index);
    // One second of frames outlasts the 0.2 s switch wait and the lock that follows, so the next
    // press is accepted.
    frames(60);
  }
  void pressDrop() {
    input->dropPress = true;
    frames(1);
  }
  // A loose gun is found by its name, \"Drop\" plus the slot's name; null means that nothing was
  // dropped.
  ft::GameObject* dropped(int slot) const { return world->find("Drop" + slotNames()[slot]); }
};

TEST_F(PlayerWeaponsDrop, ADropThrowsTheGunAndTheNextCycleSkipsTheBackup) {
  buildOwning({0, 1, 2, 3, kGrenadeSlot});
  selectNow(2);
  // Slots 2 and 3 make up the count; the holster and the backup in slot 1 are left out. Dropping
  // slot 2 leaves 1, so the search goes on to slot 3.
  ASSERT_EQ(pw->totalWeapons, 2);
  pressDrop();
  EXPECT_FALSE(slot(2).haveWeapon);
  EXPECT_EQ(pw->totalWeapons, 1);
  ASSERT_NE(dropped(2), nullptr);
  frames(60);
  EXPECT_EQ(pw->currentWeapon, 3);
  EXPECT_FALSE(pw->dropWeapon);
}

TEST_F(PlayerWeaponsDrop, AfterADropTheBackupIsNeverTheCycleTarget) {
  // Slot 12 counts but cannot be cycled to, so only the backup qualifies after the drop.
  buildOwning({0, 1, 2, 12, kGrenadeSlot}, [](int i, ft::WeaponBehavior& wb) {
    // Slot 12 still keeps totalWeapons at 1, so the fallback for an empty count does not run, and
    // the cycle search finds no target.
    if (i == 12) wb.cycleSelect = false;
  });
  selectNow(2);
  pressDrop();
  frames(60);
  EXPECT_EQ(pw->currentWeapon, 2);  // the dropped gun stays in hand
  EXPECT_TRUE(pw->dropWeapon);
  EXPECT_TRUE(active(2));
}

TEST_F(PlayerWeaponsDrop, DroppingTheLastCountedGunFallsBackToTheBackupOrTheHolster) {
  // With 100 hit points the backup in slot 1 comes up; with exactly 1 the holster does, so the
  // limit itself is on the holster's side.
  for (float hitPoints : {100.0f, 1.0f}) {
    SCOPED_TRACE(hitPoints);
    buildOwning({0, 1, 2, kGrenadeSlot});
    selectNow(2);
    controller->hitPoints = hitPoints;
    pressDrop();
    EXPECT_EQ(pw->totalWeapons, 0);
    frames(60);
    EXPECT_EQ(pw->currentWeapon, hitPoints > 1.0f ? 1 : 0);
  }
}

TEST_F(PlayerWeaponsDrop, DropRequestsThatAreRefused) {
  struct Case {
    const char* name;
    int inHand;
    std::function<void(PlayerWeaponsDrop&)> arrange;
  };
  const std::vector<Case> cases{
      {"holster in hand", 0, [](PlayerWeaponsDrop&) {}},
      {"sprinting", 2, [](PlayerWeaponsDrop& t) { t.movement->sprintActive = true; }},
      {"grenade pull", 2, [](PlayerWeaponsDrop& t) { t.pw->pullGrenadeState = true; }},
      {"not droppable", 2, [](PlayerWeaponsDrop& t) { t.slot(2).droppable = false; }},
      {"drop would duplicate", 2, [](PlayerWeaponsDrop& t) { t.slot(2).dropWillDupe = true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    buildOwning({0, 1, 2, 3, kGrenadeSlot});
    selectNow(c.inHand);
    // The state is arranged after the selection, because a grenade pull under way would make
    // StartSelectWeapon refuse to bring slot 2 into hand.
    c.arrange(*this);
    const int before = pw->totalWeapons;
    pressDrop();
    EXPECT_EQ(pw->totalWeapons, before);
    EXPECT_EQ(slot(2).haveWeapon, true);
    EXPECT_FALSE(pw->dropWeapon);
    EXPECT_EQ(dropped(2), nullptr);
  }
}

TEST_F(PlayerWeaponsDrop, TheDeathDropHappensOncePerSceneAndTakesEvenTheBackup) {
  buildOwning({0, 1, 2, kGrenadeSlot});
  ASSERT_EQ(pw->currentWeapon, 1);
  controller->hitPoints = 0.0f;
  frames(1);
  EXPECT_TRUE(pw->deadDropped);
  // The backup is normally not droppable, so the death drop has to make it so before throwing it.
  EXPECT_TRUE(slot(1).droppable);
  EXPECT_FALSE(slot(1).haveWeapon);
  ASSERT_NE(dropped(1), nullptr);
  frames(60);
  EXPECT_EQ(pw->currentWeapon, 0);
  // Still dead, with another gun in hand: nothing more is dropped.
  pw->StartSelectWeapon(2);
  frames(60);
  ASSERT_EQ(pw->currentWeapon, 2);
  frames(5);
  EXPECT_TRUE(slot(2).haveWeapon);
  EXPECT_EQ(dropped(2), nullptr);
}

TEST_F(PlayerWeaponsDrop, DyingWithTheUnownedHolsterInHandDropsNothing) {
  buildOwning({0, 1, 2, kGrenadeSlot});
  // The holster can be in hand without being owned, since it loses ownership when the first gun
  // comes up at start.
  selectNow(0);
  const int total = pw->totalWeapons;
  const float lockFrom = pw->switchTime;
  controller->hitPoints = 0.0f;
  frames(1);
  EXPECT_TRUE(pw->deadDropped);
  EXPECT_EQ(pw->totalWeapons, total);
  EXPECT_EQ(pw->switchTime, lockFrom);  // no switch started
  EXPECT_EQ(pw->currentWeapon, 0);
}

TEST_F(PlayerWeaponsDrop, ThrowStrengthFollowsTheForwardInputAndDeath) {
  struct Case {
    bool dead;
    float forward;
    float strength;
  };
  // Alive, forward input of 1, 0 and -1 gives 8, 4 and 2. After death the same inputs give 4, 2
  // and 2, so the strength does not fall below 2.
  const std::vector<Case> cases{{false, 1.0f, 8.0f}, {false, 0.0f, 4.0f}, {false, -1.0f, 2.0f},
                                {true, 1.0f, 4.0f},  {true, 0.0f, 2.0f},  {true, -1.0f, 2.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "dead " << c.dead << " forward " << c.forward);
    buildOwning({0, 1, 2, 3, kGrenadeSlot});
    selectNow(2);
    movement->inputY = c.forward;
    pw->deadDropped = c.dead;
    // DropWeapon is called directly and no frame follows, so position and velocity are read before
    // physics can change them.
    pw->DropWeapon(2);
    ft::GameObject* loose = dropped(2);
    ASSERT_NE(loose, nullptr);
    const glm::vec3 expectedAt = camera->transform().position() + glm::vec3(0.0f, -0.25f, 0.25f);
    EXPECT_NEAR(loose->transform().position().y, expectedAt.y, 1e-4);
    EXPECT_NEAR(loose->transform().position().z, expectedAt.z, 1e-4);
    const glm::vec3 v = loose->getComponent<ft::Rigidbody>()->velocity();
    EXPECT_NEAR(v.z, c.strength, 1e-3);  // along the player's forward (mass 1)
    EXPECT_NEAR(v.x, 0.0f, 1e-3);
  }
}

TEST_F(PlayerWeaponsDrop, AnUnownedSlotIsNotDropped) {
  buildOwning({0, 1, 2, kGrenadeSlot});
  // Ownership is checked before the drop flag is set, so a refused call leaves no drop pending.
  pw->DropWeapon(5);
  EXPECT_FALSE(pw->dropWeapon);
  EXPECT_EQ(dropped(5), nullptr);
}

}  // namespace
}  // namespace game::test
