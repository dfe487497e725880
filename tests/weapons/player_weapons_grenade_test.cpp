#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/game_play_manger.h"
#include "platform/engine/audio/audio_service.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/ui/text.h"
#include "platform/fpskit/fps_input.h"
#include "platform/fpskit/fps_movement.h"
#include "platform/fpskit/weapon_behavior.h"
#include "weapons/player_weapons.h"
#include "weapons_fixture.h"

namespace game::test {
namespace {

class PlayerWeaponsGrenade : public WeaponsFixture {
 public:
  void buildWith(int grenades, std::vector<int> extraGrenades = {}) {
    FixtureOptions options;
    options.prefs = {{"grenade_ammo", grenades}};
    options.extraGrenades = std::move(extraGrenades);
    for (int s : options.extraGrenades) options.owned.push_back(s);
    build(options);
    runUntilLevelTime(3.0);
  }
  int stored() const { return world->prefs().getInt("grenade_ammo"); }
  // What the kit's grenade behaviour does when the grenade leaves the hand.
  void grenadeLeavesTheHand() {
    slot(pw->grenadeWeapon).ammo -= 1;
    pw->setPullingGrenade(false);
    pw->setGrenadeThrown(true);
  }
  void offhandThrow() {
    input->grenadeHold = true;
    frames(1);
    input->grenadeHold = false;
    frames(15);  // the grenade comes into hand after 0.2 s
    ASSERT_EQ(pw->currentWeapon, pw->grenadeWeapon);
    grenadeLeavesTheHand();
    frames(60);
  }
};

TEST_F(PlayerWeaponsGrenade, AnOffhandThrowUsesOneGrenadeAndReturnsToTheGun) {
  buildWith(3);
  ASSERT_EQ(pw->currentWeapon, 1);
  input->grenadeHold = true;
  frames(1);
  input->grenadeHold = false;
  EXPECT_TRUE(pw->offhandThrowActive);
  EXPECT_TRUE(pw->pullGrenadeState);
  EXPECT_EQ(pw->prevWepToGrenIndex, 1);
  frames(15);
  EXPECT_EQ(pw->currentWeapon, kGrenadeSlot);
  EXPECT_EQ(stored(), 3);

  grenadeLeavesTheHand();
  frames(1);
  EXPECT_FALSE(pw->offhandThrowActive);
  EXPECT_FALSE(pw->pullGrenadeState);
  EXPECT_FALSE(pw->grenadeThrownState);
  frames(15);
  EXPECT_EQ(pw->currentWeapon, 1);
  EXPECT_EQ(stored(), 2);
  EXPECT_EQ(slot(kGrenadeSlot).ammo, 2);
  EXPECT_EQ(gp->granadesLeftText->text, "2");
  // The return shortens the switch lock: it ends 0.37 s after the activation.
  EXPECT_NEAR(pw->switchTime, world->time().time - 0.5 - 15 * (1.0 / 60) + 0.2, 0.05);
}

TEST_F(PlayerWeaponsGrenade, EveryThrownGrenadeCostsExactlyOne) {
  buildWith(3);
  offhandThrow();
  offhandThrow();
  EXPECT_EQ(stored(), 1);
  EXPECT_EQ(pw->currentWeapon, 1);
}

TEST_F(PlayerWeaponsGrenade, ShowingAGrenadeWithoutThrowingCostsNothing) {
  buildWith(3);
  clearRecords();
  input->selectGrenPress = true;
  frames(1);
  EXPECT_TRUE(pw->displayingGrenade);
  EXPECT_EQ(pw->prevWepToGrenIndex, 1);
  frames(15);
  EXPECT_EQ(pw->currentWeapon, kGrenadeSlot);
  frames(60);  // the display returns to the gun after 1 s
  EXPECT_EQ(pw->currentWeapon, 1);
  frames(120);
  EXPECT_FALSE(pw->displayingGrenade);
  EXPECT_EQ(stored(), 3);
  EXPECT_EQ(slot(kGrenadeSlot).ammo, 3);
  // Neither the display nor its return plays the switch sound.
  EXPECT_FALSE(world->service<ft::AudioService>().wasStarted(*pw->aSource));
}

TEST_F(PlayerWeaponsGrenade, AGrenadeThrownWhileShownIsCountedOnce) {
  buildWith(3);
  input->selectGrenPress = true;
  frames(1);
  frames(20);
  ASSERT_EQ(pw->currentWeapon, kGrenadeSlot);
  grenadeLeavesTheHand();
  frames(20);  // the thrown-grenade return
  EXPECT_EQ(pw->currentWeapon, 1);
  EXPECT_EQ(stored(), 2);
  frames(120);  // the display's own return has run too
  EXPECT_EQ(pw->currentWeapon, 1);
  EXPECT_EQ(stored(), 2);
}

TEST_F(PlayerWeaponsGrenade, AThrownGrenadeCostsOneEvenWhenTheReturnIsRefused) {
  buildWith(3);
  input->grenadeHold = true;
  frames(1);
  input->grenadeHold = false;
  frames(15);
  ASSERT_EQ(pw->currentWeapon, kGrenadeSlot);
  movement->hideWeapon = true;  // the return switch is refused
  grenadeLeavesTheHand();
  frames(30);
  EXPECT_EQ(pw->currentWeapon, kGrenadeSlot);
  EXPECT_EQ(stored(), 2);

  // A later shown-only grenade still costs nothing.
  movement->hideWeapon = false;
  frames(150);
  input->selectGrenPress = true;
  frames(1);
  ASSERT_TRUE(pw->displayingGrenade);
  frames(150);
  EXPECT_EQ(stored(), 2);
}

TEST_F(PlayerWeaponsGrenade, WithoutGrenadesNeitherTheDisplayNorTheThrowStarts) {
  buildWith(0);
  input->selectGrenPress = true;
  input->grenadeHold = true;
  frames(30);
  input->grenadeHold = false;
  EXPECT_FALSE(pw->displayingGrenade);
  EXPECT_FALSE(pw->offhandThrowActive);
  EXPECT_EQ(pw->currentWeapon, 1);
  EXPECT_EQ(stored(), 0);
}

TEST_F(PlayerWeaponsGrenade, ChoosingAGrenadeTypeStepsThroughOwnedTypesWithAmmunition) {
  buildWith(3, {12});
  slot(12).ammo = 4;
  input->selectGrenPress = true;
  frames(1);
  EXPECT_EQ(pw->currentGrenade, 1);
  EXPECT_EQ(pw->grenadeWeapon, 12);
  frames(150);  // the display is over after 2 s
  ASSERT_FALSE(pw->displayingGrenade);
  input->selectGrenPress = true;  // past the last type: back to the first
  frames(1);
  EXPECT_EQ(pw->currentGrenade, 0);
  EXPECT_EQ(pw->grenadeWeapon, kGrenadeSlot);
  frames(150);
  slot(12).ammo = 0;  // the next type is empty: the choice stays and is shown again
  input->selectGrenPress = true;
  frames(1);
  EXPECT_EQ(pw->currentGrenade, 0);
  EXPECT_TRUE(pw->displayingGrenade);
}

TEST_F(PlayerWeaponsGrenade, APickupRefreshSetsTheGrenadeSlotFromTheStore) {
  buildWith(1);
  world->prefs().setInt("grenade_ammo", 6);
  pw->GranedeUpdateAmmo();
  EXPECT_EQ(slot(kGrenadeSlot).ammo, 6);
}

}  // namespace
}  // namespace game::test
