/*
 * Drives PlayerWeapons through the input component and checks which presses reach a weapon switch.
 * A gate made of level time, pause, movement, firing and the switch lock decides whether presses
 * count, while the grenade return and the return to idle run outside it. Accepted presses become a
 * cycle search or a direct slot choice, and the switch guards then have the final say. Tests
 * settle the level before pressing, and let each switch finish before the next press, since the
 * lock would swallow it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/animation/animator.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/fpskit/fps_camera.h"
#include "platform/fpskit/fps_input.h"
#include "platform/fpskit/fps_movement.h"
#include "platform/fpskit/player_controller.h"
#include "platform/fpskit/weapon_behavior.h"
#include "weapons/player_weapons.h"
#include "weapons_fixture.h"

namespace game::test {
namespace {

class PlayerWeaponsInput : public WeaponsFixture {
 public:
  void buildOwning(std::vector<int> owned) {
    FixtureOptions options;
    options.owned = std::move(owned);
    build(options);
  }
  // Runs until the level has run 3 s and the start switch's lock is over.
  void settle() { runUntilLevelTime(3.0); }
  // Lets a started switch finish its 0.2 s wait and the lock run out.
  void finishSwitch() { frames(60); }
};

TEST_F(PlayerWeaponsInput, NextAndPreviousCycleThroughQualifyingSlotsAndWrap) {
  // The expected path is 1, 2, 5, then around to 1, back around to 5 and down to 2. The grenade
  // slot is owned but not cycle-selectable, so the search passes over it.
  buildOwning({0, 1, 2, 5, kGrenadeSlot});
  settle();
  input->selectNextPress = true;
  frames(1);
  finishSwitch();
  EXPECT_EQ(pw->currentWeapon, 2);
  input->dpadRightPress = true;
  frames(1);
  finishSwitch();
  EXPECT_EQ(pw->currentWeapon, 5);
  input->scroll = 1.0f;  // past the last qualifying slot: wraps to the lowest, skipping 0
  frames(1);
  finishSwitch();
  EXPECT_EQ(pw->currentWeapon, 1);
  input->selectPrevPress = true;  // nothing below 1 qualifies: from the last slot down
  frames(1);
  finishSwitch();
  EXPECT_EQ(pw->currentWeapon, 5);
  input->dpadLeftPress = true;
  frames(1);
  finishSwitch();
  EXPECT_EQ(pw->currentWeapon, 2);
  // With slot 2 in hand, a honoured scroll down would have reached slot 1, so staying at 2 shows
  // that it was ignored.
  fpsCamera->rotating = true;  // scrolling is ignored while the camera turns
  input->scroll = -1.0f;
  frames(1);
  finishSwitch();
  EXPECT_EQ(pw->currentWeapon, 2);
}

TEST_F(PlayerWeaponsInput, CyclingNeverReachesTheHolsterOnceItIsLost) {
  buildOwning({0, 1, kGrenadeSlot});
  // The holster is listed as owned, but it lost ownership when slot 1 came into hand at start, so
  // cycling cannot find it.
  ASSERT_FALSE(slot(0).haveWeapon);
  settle();
  for (bool next : {true, false}) {
    input->selectNextPress = next;
    input->selectPrevPress = !next;
    frames(1);
    finishSwitch();
    EXPECT_EQ(pw->currentWeapon, 1);  // nothing else qualifies: nothing happens
  }
  // The holster key does not depend on ownership. From slot 0 the next cycle leads back to 1, and
  // the previous one then finds no other target.
  input->holsterPress = true;
  frames(1);
  finishSwitch();
  EXPECT_EQ(pw->currentWeapon, 0);
  input->selectNextPress = true;
  frames(1);
  finishSwitch();
  EXPECT_EQ(pw->currentWeapon, 1);
  input->selectPrevPress = true;
  frames(1);
  finishSwitch();
  EXPECT_EQ(pw->currentWeapon, 1);
}

TEST_F(PlayerWeaponsInput, NumberedSlotsSelectThroughTheSwitchGuards) {
  buildOwning({0, 1, 2, 3, kGrenadeSlot});
  settle();
  input->selectWeaponPress[3] = true;
  frames(1);
  finishSwitch();
  EXPECT_EQ(pw->currentWeapon, 3);
  input->selectWeaponPress[4] = true;  // unowned: refused by the switch
  frames(1);
  finishSwitch();
  EXPECT_EQ(pw->currentWeapon, 3);
  // switchTime is written when a switch starts, so an unchanged value shows that none did. A
  // direct StartSelectWeapon call for the slot in hand would run the whole switch again.
  const float lockFrom = pw->switchTime;
  input->selectWeaponPress[3] = true;  // already in hand: no switch at all
  frames(1);
  EXPECT_EQ(pw->switchTime, lockFrom);
  input->selectWeaponPress[1] = true;
  input->selectWeaponPress[2] = true;  // the lowest pressed number wins
  frames(1);
  finishSwitch();
  EXPECT_EQ(pw->currentWeapon, 1);
}

// Each case closes the gate for one reason, with new presses and unfinished grenade and camera
// states present in the same frame. The presses must be dropped while the unfinished states are
// resolved.
TEST_F(PlayerWeaponsInput, AClosedGateBlocksInputButNotTheGrenadeReturnOrTheReIdle) {
  struct Case {
    const char* name;
    std::function<void(PlayerWeaponsInput&)> close;
    std::function<void(PlayerWeaponsInput&)> reopen;
  };
  const std::vector<Case> cases{
      {"paused", [](PlayerWeaponsInput& t) { t.world->time().timeScale = 0.0f; },
       [](PlayerWeaponsInput& t) { t.world->time().timeScale = 1.0f; }},
      {"airborne and sprinting",
       [](PlayerWeaponsInput& t) {
         // Both flags are set because the case covers sprinting in the air, not either state
         // alone.
         t.movement->grounded = false;
         t.movement->sprintActive = true;
       },
       [](PlayerWeaponsInput& t) {
         t.movement->grounded = true;
         t.movement->sprintActive = false;
       }},
      {"switch lock",
       [](PlayerWeaponsInput& t) {
         // The lock is placed at the current time, so it runs out by itself and needs nothing to
         // reopen it.
         t.pw->switchTime = static_cast<float>(t.world->time().time);
         t.pw->switching = true;
       },
       [](PlayerWeaponsInput&) {}},
      {"toggle-camera hold", [](PlayerWeaponsInput& t) { t.input->toggleCameraHold = true; },
       [](PlayerWeaponsInput& t) { t.input->toggleCameraHold = false; }},
      {"holding an object", [](PlayerWeaponsInput& t) { t.movement->holdingObject = true; },
       [](PlayerWeaponsInput& t) { t.movement->holdingObject = false; }},
      {"firing while alive", [](PlayerWeaponsInput& t) { t.slot(1).shooting = true; },
       [](PlayerWeaponsInput& t) { t.slot(1).shooting = false; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    buildOwning({0, 1, 2, 3, kGrenadeSlot});
    settle();
    c.close(*this);
    // Records are cleared after the gate closes, so the idle triggers checked below come from the
    // frame under test.
    clearRecords();
    // Slot 3 is neither the gun in hand nor the next one in the cycle, so ending there can only
    // come from the grenade return.
    pw->prevWepToGrenIndex = 3;
    pw->grenadeThrownState = true;
    pw->offhandThrowActive = true;
    pw->cameraToggleState = true;
    input->selectNextPress = true;
    input->selectGrenPress = true;
    input->grenadeHold = true;
    frames(1);
    // A hold stays set until it is released by hand, and would otherwise start a throw once the
    // gate reopens.
    input->grenadeHold = false;
    EXPECT_FALSE(pw->displayingGrenade);
    EXPECT_FALSE(pw->pullGrenadeState);
    EXPECT_FALSE(pw->grenadeThrownState);
    EXPECT_FALSE(pw->offhandThrowActive);
    EXPECT_FALSE(pw->cameraToggleState);
    EXPECT_TRUE(triggered(animatorOf(1), "IdleForward"));
    EXPECT_TRUE(triggered(*cameraAnimator, "CamIdle"));
    // The gate reopens before the wait, so a paused world runs again and the return switch can
    // finish.
    c.reopen(*this);
    finishSwitch();
    EXPECT_EQ(pw->currentWeapon, 3);  // the return; "next" (slot 2) was ignored
  }
}

TEST_F(PlayerWeaponsInput, TheFirstTwoSecondsOfTheLevelTakeNoInput) {
  buildOwning({0, 1, 2, kGrenadeSlot});
  runUntilLevelTime(1.5);
  // This press must be lost, not kept for later. If it were replayed, slot 2 would already be in
  // hand and the second press would wrap around to slot 1.
  input->selectNextPress = true;
  frames(1);
  EXPECT_EQ(pw->currentWeapon, 1);
  runUntilLevelTime(3.0);
  input->selectNextPress = true;
  frames(1);
  finishSwitch();
  EXPECT_EQ(pw->currentWeapon, 2);
}

TEST_F(PlayerWeaponsInput, FiringDoesNotBlockInputOnceThePlayerIsDead) {
  buildOwning({0, 1, 2, kGrenadeSlot});
  settle();
  // Firing alone would close the gate. The death drop still happens because that condition applies
  // only while the player has hit points left.
  slot(1).shooting = true;
  controller->hitPoints = 0.0f;
  frames(1);
  EXPECT_TRUE(pw->deadDropped);
}

TEST_F(PlayerWeaponsInput, TheSecondWeaponsSourceFollowsThePause) {
  buildOwning({0, 1, kGrenadeSlot});
  settle();
  ft::AudioSource& loop = *pw->aSources[1];
  // The source is started by hand so that the pause has something to hold and the resumed state
  // can be told from a stopped one.
  loop.play();
  world->time().timeScale = 0.0f;
  frames(1);
  EXPECT_TRUE(pw->audioPaused);
  EXPECT_TRUE(loop.isPaused());
  world->time().timeScale = 1.0f;
  frames(1);
  EXPECT_FALSE(pw->audioPaused);
  EXPECT_TRUE(loop.isPlaying());
}

}  // namespace
}  // namespace game::test
