/*
 * Exercises StartSelectWeapon and the activation it leads to: guards, timing, sound, animation
 * triggers and the weapon left in hand. A request first passes the guards, then prepares the
 * outgoing weapon, and finally activates the new slot. Level time decides the middle part: before
 * 1 s the switch is silent and immediate, up to 2 s it sounds but is still immediate, and later it
 * waits 0.2 s. Tests therefore run to a chosen level time first, and clear the recorded sounds and
 * triggers just before the switch they examine.
 */
#include <gtest/gtest.h>

#include "platform/engine/animation/animator.h"
#include "platform/engine/audio/audio_service.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/fpskit/fps_movement.h"
#include "platform/fpskit/iron_sights.h"
#include "platform/fpskit/player_controller.h"
#include "platform/fpskit/weapon_behavior.h"
#include "weapons/player_weapons.h"
#include "weapons_fixture.h"

namespace game::test {
namespace {

class PlayerWeaponsSwitch : public WeaponsFixture {
 protected:
  // Asks the audio service whether the player's source was started. Starts from earlier switches
  // count too, so clearRecords has to come first.
  bool switchSoundPlayed() const {
    return world->service<ft::AudioService>().wasStarted(*pw->aSource);
  }
  void select(int index, bool offhand = false, bool endThrow = false) {
    pw->StartSelectWeapon(index, offhand, endThrow);
  }
};

TEST_F(PlayerWeaponsSwitch, StartTakesTheReferencesAndSelectsTheFirstWeaponSilently) {
  build();
  EXPECT_EQ(pw->playerObj.get(), player);
  EXPECT_EQ(pw->cameraObj.get(), camera->parent());
  EXPECT_EQ(PlayerWeapons::PW.get(), pw);
  EXPECT_EQ(pw->currentWeapon, 1);
  EXPECT_TRUE(active(1));
  for (int i = 0; i < kSlots; ++i) {
    EXPECT_EQ(slot(i).weaponNumber, i);
    if (i != 1) {
      EXPECT_FALSE(active(i)) << i;
    }
  }
  EXPECT_EQ(pw->weaponBehavior.get(), &slot(1));
  EXPECT_EQ(controller->weapon.get(), &slot(1));
  EXPECT_EQ(sights->gunObj.get(), pw->weaponOrder[1].get());
  EXPECT_TRUE(triggered(animatorOf(1), "IdleForward"));
  // The first selection happens before one second of level time, so it takes the silent path
  // without camera animation or sound.
  EXPECT_FALSE(triggered(*cameraAnimator, "CamSwitch"));
  EXPECT_FALSE(switchSoundPlayed());
  // The backup weapon is neither droppable nor counted; slot 0 is never counted.
  EXPECT_FALSE(slot(1).droppable);
  EXPECT_FALSE(slot(1).addsToTotalWeaps);
  EXPECT_EQ(pw->totalWeapons, 1);  // the M4 in slot 2
  EXPECT_EQ(pw->grenadeWeapon, kGrenadeSlot);
  EXPECT_EQ(slot(kGrenadeSlot).ammo, 3);  // "grenade_ammo"
  EXPECT_EQ(pw->aSources.size(), 2u);
  // This is fatal because the following lines dereference the source.
  ASSERT_TRUE(pw->aSource);
  EXPECT_EQ(&pw->aSource->gameObject(), player);
  EXPECT_FALSE(pw->aSource->playOnAwake);
  EXPECT_EQ(pw->aSource->spatialBlend, 0.0f);
}

TEST_F(PlayerWeaponsSwitch, AnUnownedFirstWeaponLeavesTheHolsterInHand) {
  FixtureOptions options;
  // Slot 5 is not owned here, so the guard refuses the starting selection and slot 0 remains
  // current.
  options.firstWeapon = 5;
  build(options);
  EXPECT_EQ(pw->currentWeapon, 0);
  EXPECT_TRUE(active(0));
  EXPECT_FALSE(active(5));
}

// A refused request leaves the weapon, timer, sound and animations as they were. It still clears
// dropWeapon, so a pending drop does not outlive the refusal.
TEST_F(PlayerWeaponsSwitch, GuardsRefuseTheSwitchWithNoChangeButClearTheDropFlag) {
  struct Case {
    const char* name;
    int index;
    bool offhand;
    std::function<void(PlayerWeaponsSwitch&)> arrange;
  };
  const std::vector<Case> cases{
      {"unowned slot", 5, false, [](PlayerWeaponsSwitch&) {}},
      {"hidden weapon", 2, false, [](PlayerWeaponsSwitch& t) { t.movement->hideWeapon = true; }},
      {"grenade pull under way", 2, false,
       [](PlayerWeaponsSwitch& t) { t.pw->pullGrenadeState = true; }},
      {"grenade slot without cycle-select, not offhand", kGrenadeSlot, false,
       [](PlayerWeaponsSwitch&) {}},
      {"slot outside the inventory", kSlots + 3, false, [](PlayerWeaponsSwitch&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    build();
    runUntilLevelTime(3.0);
    c.arrange(*this);
    clearRecords();
    // The flag is set by hand so that its clearing can be seen.
    pw->dropWeapon = true;
    const float before = pw->switchTime;
    select(c.index, c.offhand);
    // Twenty frames are about 0.33 s, longer than the 0.2 s wait, so a switch wrongly started
    // would have shown itself.
    frames(20);
    EXPECT_EQ(pw->currentWeapon, 1);
    EXPECT_TRUE(active(1));
    EXPECT_FALSE(pw->dropWeapon);
    EXPECT_EQ(pw->switchTime, before);
    EXPECT_FALSE(switchSoundPlayed());
    EXPECT_FALSE(triggered(animatorOf(1), "Switch"));
    EXPECT_FALSE(triggered(*cameraAnimator, "CamSwitch"));
  }
}

TEST_F(PlayerWeaponsSwitch, TheGrenadeSlotIsReachedAsAnOffhandThrow) {
  build();
  runUntilLevelTime(3.0);
  // The offhand argument makes the difference: the same slot is refused without it because it is
  // not cycle-selectable.
  select(kGrenadeSlot, true);
  frames(20);
  EXPECT_EQ(pw->currentWeapon, kGrenadeSlot);
  EXPECT_TRUE(active(kGrenadeSlot));
  EXPECT_FALSE(active(1));
}

TEST_F(PlayerWeaponsSwitch, TheHolsterIsSelectedWhileUnownedButStaysUnowned) {
  build();
  ASSERT_FALSE(slot(0).haveWeapon);  // lost when slot 1 came into hand at start
  runUntilLevelTime(3.0);
  // Slot 0 is exempt from the ownership guard, and selecting it does not give ownership back.
  // GiveAllWeaponsAndAmmo does.
  select(0);
  frames(20);
  EXPECT_EQ(pw->currentWeapon, 0);
  EXPECT_FALSE(slot(0).haveWeapon);
  pw->GiveAllWeaponsAndAmmo();
  EXPECT_TRUE(slot(0).haveWeapon);
  EXPECT_EQ(slot(5).ammo, slot(5).maxAmmo);
}

TEST_F(PlayerWeaponsSwitch, BeforeOneSecondASwitchIsSilentAndCompletesAtOnce) {
  build();
  // The test means nothing past one second, so it stops if building the level has taken that long.
  ASSERT_LT(levelTime(), 1.0);
  clearRecords();
  select(2);
  EXPECT_EQ(pw->currentWeapon, 2);  // inside the starting call
  EXPECT_TRUE(active(2));
  EXPECT_FALSE(active(1));
  EXPECT_FALSE(switchSoundPlayed());
  EXPECT_FALSE(triggered(*cameraAnimator, "CamSwitch"));
  EXPECT_TRUE(triggered(animatorOf(1), "Switch"));
  EXPECT_TRUE(triggered(animatorOf(2), "IdleForward"));
}

TEST_F(PlayerWeaponsSwitch, BetweenOneAndTwoSecondsASwitchSoundsButStillCompletesAtOnce) {
  build();
  runUntilLevelTime(1.5);
  // 0.25 is neither the lowered offset of -0.4 nor the resting 0, so finding it afterwards shows
  // that an immediate switch does not touch switchMove.
  sights->switchMove = 0.25f;
  clearRecords();
  select(2);
  EXPECT_EQ(pw->currentWeapon, 2);
  EXPECT_TRUE(switchSoundPlayed());
  EXPECT_EQ(pw->aSource->clip.name, "weapon_switch");
  EXPECT_TRUE(triggered(*cameraAnimator, "CamSwitch"));
  EXPECT_TRUE(triggered(animatorOf(1), "Switch"));
  EXPECT_TRUE(triggered(animatorOf(2), "IdleForward"));
  EXPECT_FALSE(triggered(animatorOf(2), "SwitchReverse"));
  EXPECT_EQ(sights->switchMove, 0.25f);  // left as it was
}

TEST_F(PlayerWeaponsSwitch, AfterTwoSecondsASwitchWaitsTwoTenthsOfASecond) {
  build();
  runUntilLevelTime(2.5);
  clearRecords();
  // switchTime holds the moment the switch began, not the moment it ends; the lock is measured
  // from it.
  const double began = world->time().time;
  select(2);
  EXPECT_EQ(pw->currentWeapon, 1);  // the outgoing weapon stays in hand during the wait
  EXPECT_TRUE(active(1));
  EXPECT_FALSE(active(2));
  EXPECT_TRUE(switchSoundPlayed());
  EXPECT_TRUE(triggered(animatorOf(1), "Switch"));
  EXPECT_FLOAT_EQ(sights->switchMove, -0.4f);
  EXPECT_FLOAT_EQ(pw->switchTime, static_cast<float>(began));

  frames(11);  // 0.183 s of the 0.2 s wait
  EXPECT_EQ(pw->currentWeapon, 1);
  // Thirteen frames make about 0.217 s, just past the wait. Activation then brings switchMove back
  // to 0 and starts the new weapon with its reversed switch animation.
  frames(2);
  EXPECT_EQ(pw->currentWeapon, 2);
  EXPECT_TRUE(active(2));
  EXPECT_FALSE(active(1));
  EXPECT_TRUE(triggered(animatorOf(2), "SwitchReverse"));
  EXPECT_FALSE(triggered(animatorOf(2), "IdleForward"));
  EXPECT_EQ(sights->switchMove, 0.0f);
  EXPECT_FLOAT_EQ(pw->weaponOrder[2]->transform().localPosition().y, -0.3f);
}

TEST_F(PlayerWeaponsSwitch, AVerticalWeaponTakesTheLongOffsetExceptForAnOffhandThrow) {
  FixtureOptions options;
  // Slot 1 alone is vertical. The outgoing weapon decides the offset: leaving slot 1 gives -1.2
  // and leaving slot 2 gives -0.4. Leaving slot 1 for an offhand throw also gives -0.4.
  options.configureSlot = [](int i, ft::WeaponBehavior& wb) { wb.verticalWeapon = i == 1; };
  build(options);
  runUntilLevelTime(2.5);
  select(2);
  EXPECT_FLOAT_EQ(sights->switchMove, -1.2f);
  frames(20);
  select(1);  // the M4 is not vertical
  EXPECT_FLOAT_EQ(sights->switchMove, -0.4f);
  frames(20);
  select(kGrenadeSlot, true);
  EXPECT_FLOAT_EQ(sights->switchMove, -0.4f);
}

TEST_F(PlayerWeaponsSwitch, RunningPlaysSprintBackInsteadOfTheSwitchAnimations) {
  build();
  runUntilLevelTime(2.5);
  // While running, both the outgoing and the incoming weapon get SprintBack in place of their
  // switch animations.
  movement->canRun = true;
  clearRecords();
  select(2);
  frames(20);
  EXPECT_TRUE(triggered(animatorOf(1), "SprintBack"));
  EXPECT_FALSE(triggered(animatorOf(1), "Switch"));
  EXPECT_TRUE(triggered(animatorOf(2), "SprintBack"));
  EXPECT_FALSE(triggered(animatorOf(2), "SwitchReverse"));
  EXPECT_TRUE(slot(2).sprintAnim);
  EXPECT_TRUE(slot(5).sprint);  // every slot not coming into hand
}

TEST_F(PlayerWeaponsSwitch, SelectingTheSlotInHandRunsTheWholeSwitchAgain) {
  build();
  runUntilLevelTime(2.5);
  // The height is read beforehand because activation derives the new one from the current one.
  // Starting at -0.3, for example, it ends at -0.9, so selecting the same slot again does not
  // leave it in place.
  const float y = pw->weaponOrder[1]->transform().localPosition().y;
  clearRecords();
  select(1);
  EXPECT_TRUE(switchSoundPlayed());
  EXPECT_TRUE(triggered(animatorOf(1), "Switch"));
  frames(20);
  EXPECT_EQ(pw->currentWeapon, 1);
  EXPECT_TRUE(active(1));
  EXPECT_TRUE(triggered(animatorOf(1), "SwitchReverse"));
  EXPECT_FLOAT_EQ(pw->weaponOrder[1]->transform().localPosition().y, 2.0f * y - 0.3f);
}

TEST_F(PlayerWeaponsSwitch, AReloadInProgressIsCancelledByTheSwitch) {
  build();
  runUntilLevelTime(2.5);
  // The slot is put partway through a reload, with 7 rounds counted. The checks follow the call
  // without a frame between, so the cancelling happens when the switch starts, not after its wait.
  slot(1).bulletsToReload = 12;
  slot(1).bulletsPerMag = 30;
  slot(1).bulletsReloaded = 7;
  sights->reloading = true;
  controller->zoomed = true;
  clearRecords();
  select(2);
  EXPECT_TRUE(triggered(animatorOf(1), "Neutral"));
  EXPECT_EQ(slot(1).bulletsReloaded, 0);
  EXPECT_FALSE(sights->reloading);
  EXPECT_FALSE(controller->zoomed);
}

TEST_F(PlayerWeaponsSwitch, OverlappingSwitchesLeaveTheLastActivationInHand) {
  FixtureOptions options;
  options.owned = {0, 1, 2, 3, kGrenadeSlot};
  build(options);
  runUntilLevelTime(2.5);
  select(2);
  frames(3);
  // The second request is not held back by the first. Both waits run, with activations three
  // frames apart, and the later one must also deactivate the weapon the earlier one brought up.
  select(3);  // while the first waits its 0.2 s
  frames(30);
  EXPECT_EQ(pw->currentWeapon, 3);
  int activeCount = 0;
  // Counting active slots catches a weapon left visible beside the current one, which
  // currentWeapon alone would not reveal.
  for (int i = 0; i < kSlots; ++i) activeCount += active(i) ? 1 : 0;
  EXPECT_EQ(activeCount, 1);
}

TEST_F(PlayerWeaponsSwitch, TheWeaponsRootFollowsTheCameraAfterEveryFrame) {
  build();
  // The player moves between frames, so the weapons root has to pick up the camera's new position
  // within the single frame that follows.
  player->transform().setPosition({4.0f, 0.0f, -2.0f});
  frames(1);
  const glm::vec3 rootAt = weapons->transform().position();
  const glm::vec3 cameraAt = camera->transform().position();
  EXPECT_FLOAT_EQ(rootAt.x, cameraAt.x);
  EXPECT_FLOAT_EQ(rootAt.y, cameraAt.y);
  EXPECT_FLOAT_EQ(rootAt.z, cameraAt.z);
}

}  // namespace
}  // namespace game::test
