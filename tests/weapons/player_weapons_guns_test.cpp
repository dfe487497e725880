/*
 * Follows gun unlocks from stored flags to owned slots, panel buttons and the gun shown on the
 * HUD. Flags are read when the inventory is created and again by SelectUnlockedGuns, which also
 * rebuilds the panel. A tap on a button starts a switch, closes the panel and updates the HUD at
 * once, without waiting for the switch. The HUD can therefore show a gun that is not in hand.
 * Flags meant to count at creation must be passed to buildWithFlags.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/game_play_manger.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/text.h"
#include "platform/fpskit/weapon_behavior.h"
#include "weapons/guninfo.h"
#include "weapons/player_weapons.h"
#include "weapons_fixture.h"

namespace game::test {
namespace {

class PlayerWeaponsGuns : public WeaponsFixture {
 public:
  void buildWithFlags(std::vector<std::pair<std::string, int>> flags) {
    FixtureOptions options;
    options.prefs = std::move(flags);
    build(options);
  }
  ft::Button& hudButton() const { return *gp->CurrentGunImage->getComponent<ft::Button>(); }
  // Lists the slots in panel order, so comparisons check order as well as content.
  std::vector<int> buttonSlots() const {
    std::vector<int> out;
    for (ft::GameObject* b : buttons->children())
      out.push_back(b->getComponent<guninfo>()->GunInfo);
    return out;
  }
};

TEST_F(PlayerWeaponsGuns, UnlockFlagsOfOneGiveTheirSlotsWhenTheInventoryIsCreated) {
  std::vector<std::pair<std::string, int>> flags;
  // Flags 1 to 7 open slots 3 to 9, and flags 8 to 11 open slots 13 to 16. The gap at 10 to 12
  // means the slot is not simply the flag number plus 2.
  for (int n = 1; n <= 11; ++n) flags.push_back({"UnlockR" + std::to_string(n), 1});
  buildWithFlags(flags);
  for (int s : {3, 4, 5, 6, 7, 8, 9, 13, 14, 15, 16}) EXPECT_TRUE(slot(s).haveWeapon) << s;
  for (int s : {11, 12}) EXPECT_FALSE(slot(s).haveWeapon) << s;
}

TEST_F(PlayerWeaponsGuns, OnlyTheValueOneUnlocks) {
  // Values 2, -1 and 0 leave slots 3, 4 and 5 locked, so the test is for equality with 1, not for
  // a nonzero value.
  buildWithFlags(
      {{"UnlockR1", 2}, {"UnlockR2", -1}, {"UnlockR3", 0}, {"UnlockR0", 1}, {"UnlockR8", 1}});
  EXPECT_FALSE(slot(3).haveWeapon);
  EXPECT_FALSE(slot(4).haveWeapon);
  EXPECT_FALSE(slot(5).haveWeapon);
  EXPECT_TRUE(slot(13).haveWeapon);
  EXPECT_TRUE(slot(2).haveWeapon);  // owned in the scene whatever the flags say
}

TEST_F(PlayerWeaponsGuns, AFlagSetBackToZeroDoesNotTakeAGunAway) {
  buildWithFlags({{"UnlockR4", 1}});
  // UnlockR4 has already given slot 6. Refreshing adds slot 7 for the new flag but does not take
  // slot 6 back.
  world->prefs().setInt("UnlockR4", 0);
  world->prefs().setInt("UnlockR5", 1);  // unlocked during the level
  pw->SelectUnlockedGuns();
  EXPECT_TRUE(slot(6).haveWeapon);
  EXPECT_TRUE(slot(7).haveWeapon);
}

TEST_F(PlayerWeaponsGuns, AfterOneSecondTheHudShowsTheGunInHandAndOpensThePanel) {
  buildWithFlags({});
  int sceneClicks = 0;
  // This listener is added before the HUD is set up at one second, so it shows whether that setup
  // replaces existing actions or adds to them.
  hudButton().onClick.addListener([&] { ++sceneClicks; });
  runUntilLevelTime(0.9);
  EXPECT_TRUE(gp->CG_Name->text.empty());
  runUntilLevelTime(1.1);
  EXPECT_EQ(gp->CurrentGunImage->sprite.name, "Pistol");
  EXPECT_EQ(gp->CG_Name->text, "Pistol");
  EXPECT_EQ(world->log().count("dfsjkhjfhsdjhfjhsdjfhjkshdjkfh"), 1u);
  ASSERT_TRUE(hudButton().click());
  EXPECT_EQ(sceneClicks, 0);  // the scene's own action was replaced
  EXPECT_TRUE(panel->activeSelf());
}

TEST_F(PlayerWeaponsGuns, ThePanelHoldsOneButtonPerOwnedGunHoweverOftenItOpens) {
  buildWithFlags({{"UnlockR2", 1}});
  pw->SelectUnlockedGuns();
  // No frame passes between these calls, so buttons from the first must already be gone from the
  // panel when the second adds its own.
  pw->SelectUnlockedGuns();  // twice in one frame
  EXPECT_EQ(buttonSlots(), (std::vector<int>{1, 2, 4}));
  frames(1);
  pw->SelectUnlockedGuns();
  frames(1);
  EXPECT_EQ(buttonSlots(), (std::vector<int>{1, 2, 4}));
  for (ft::GameObject* b : buttons->children()) {
    EXPECT_FLOAT_EQ(b->transform().localScale().x, 0.7f);
    EXPECT_EQ(b->child(0)->getComponent<ft::Image>()->sprite.name,
              slotNames()[b->getComponent<guninfo>()->GunInfo]);
    // A second listener would make one tap act twice, so rebuilding must not stack actions on a
    // button.
    EXPECT_EQ(b->getComponent<ft::Button>()->onClick.count(), 1u);
  }
  EXPECT_EQ(world->log().count("Updating Gun Status in GamePlay"), 3u);
  EXPECT_EQ(world->log().count("oly oley oley"), 3u);
}

TEST_F(PlayerWeaponsGuns, TappingAGunButtonSwitchesClosesThePanelAndShowsTheGun) {
  buildWithFlags({{"UnlockR2", 1}});
  runUntilLevelTime(3.0);
  pw->SelectUnlockedGuns();
  // The panel lists slots 1, 2 and 4, so the third button belongs to slot 4, opened by UnlockR2.
  ft::GameObject* awm = buttons->child(2);
  ASSERT_EQ(awm->getComponent<guninfo>()->GunInfo, 4);
  ASSERT_TRUE(awm->getComponent<ft::Button>()->click());
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(gp->CG_Name->text, "AWM");
  EXPECT_EQ(world->log().count("4Gun"), 1u);
  EXPECT_EQ(world->log().count("clicked!"), 1u);
  // The HUD name is checked before these frames and the weapon after them, because the switch
  // still has its 0.2 s wait to run.
  frames(30);
  EXPECT_EQ(pw->currentWeapon, 4);
}

TEST_F(PlayerWeaponsGuns, ARefusedSwitchStillClosesThePanelAndShowsTheChosenGun) {
  buildWithFlags({});
  runUntilLevelTime(3.0);
  // The switch guard refuses slot 9, yet the HUD name changes to MP5 while slot 1 stays in hand.
  pw->OnClick(9);  // not owned
  frames(30);
  EXPECT_EQ(pw->currentWeapon, 1);
  EXPECT_EQ(gp->CG_Name->text, "MP5");
}

TEST_F(PlayerWeaponsGuns, TwoPicturesOfOneNameGiveTwoActionsAndTheLastPictureStays) {
  buildWithFlags({});
  // Actions are added once per picture whose name matches the gun. A second M4 picture gives the
  // slot 2 button two actions, while the slot 1 button keeps one.
  gp->AllGunsImage.push_back(ft::Sprite{"M4"});
  pw->SelectUnlockedGuns();
  ft::GameObject* m4 = buttons->child(1);
  EXPECT_EQ(m4->getComponent<ft::Button>()->onClick.count(), 2u);
  EXPECT_EQ(buttons->child(0)->getComponent<ft::Button>()->onClick.count(), 1u);
}

}  // namespace
}  // namespace game::test
