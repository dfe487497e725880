// Medkits and grenades: the stored stock, the HUD counts and the buttons.

#include <gtest/gtest.h>

#include <limits>

#include "level/game_play_manger.h"
#include "level/level_fixture.h"
#include "level/player.h"
#include "platform/fpskit/player_controller.h"

namespace game::test {
namespace {

TEST(Medkits, TopUpWhenTheSceneIsCreated) {
  struct Case {
    int32_t stored, shown;
  } cases[] = {{0, 2}, {1, 3}, {4, 4}};
  for (auto c : cases) {
    LevelFixture f;
    f.prefs().setInt("medkits", c.stored);
    f.startLevel(1);
    EXPECT_EQ(f.text("Hud/Medkits"), std::to_string(c.shown));
    EXPECT_EQ(f.gp().AvlMedkits, c.shown);
  }
}

TEST(Medkits, TwoPressesHealAndAThirdDoesNothing) {
  LevelFixture f;
  f.startLevel(1);
  auto* pc = f.gp().CurrentPlayer->getComponent<ft::PlayerController>();
  // The fixture's player has no camera rig: its pickup component is given the controller.
  f.gp().CurrentPlayer->addComponent<Player>();
  f.frames(1);
  ASSERT_TRUE(Player::Instance);
  Player::Instance->playerController = pc;
  pc->hitPoints = 30.0f;
  f.gp().medkitButton();
  EXPECT_EQ(pc->hitPoints, 100.0f);
  f.gp().medkitButton();  // at full health it is used all the same
  EXPECT_EQ(f.prefs().getInt("medkits"), 0);
  EXPECT_EQ(f.text("Hud/Medkits"), "0");
  pc->hitPoints = 10.0f;
  f.gp().medkitButton();
  EXPECT_EQ(pc->hitPoints, 10.0f);
  EXPECT_EQ(f.prefs().getInt("medkits"), 0);
  EXPECT_EQ(f.gp().AvlMedkits, 0);
}

TEST(Grenades, StartDisplayByStock) {
  struct Case {
    int32_t stored;
    bool shown;
    const char* text;
  } cases[] = {
      {0, false, ""}, {3, true, "3"}, {-2, true, ""}};  // a negative stock leaves the scene's state
  for (auto c : cases) {
    SCOPED_TRACE(c.stored);
    LevelFixture f;
    f.prefs().setInt("grenade_ammo", c.stored);
    f.startLevel(1);
    EXPECT_EQ(f.object("Hud/UseGrenade")->activeSelf(), c.shown);
    EXPECT_EQ(f.text("Hud/UseGrenade/Count"), c.text);
  }
}

TEST(Grenades, ThrowingTheLastHidesTheButtonAndKeepsTheCount) {
  LevelFixture f;
  f.prefs().setInt("grenade_ammo", 2);
  f.startLevel(1);
  f.gp().GradeValueUpdates();
  EXPECT_EQ(f.prefs().getInt("grenade_ammo"), 1);
  EXPECT_EQ(f.text("Hud/UseGrenade/Count"), "1");
  f.gp().GradeValueUpdates();
  EXPECT_EQ(f.prefs().getInt("grenade_ammo"), 0);
  EXPECT_FALSE(f.object("Hud/UseGrenade")->activeSelf());
  EXPECT_EQ(f.text("Hud/UseGrenade/Count"), "1");
  // A negative stock ignores the throw.
  f.prefs().setInt("grenade_ammo", -1);
  f.gp().GradeValueUpdates();
  EXPECT_EQ(f.prefs().getInt("grenade_ammo"), -1);
  // The lowest stored value does not wrap around.
  f.prefs().setInt("grenade_ammo", std::numeric_limits<int32_t>::min());
  f.gp().GradeValueUpdates();
  EXPECT_EQ(f.prefs().getInt("grenade_ammo"), std::numeric_limits<int32_t>::min());
}

TEST(Grenades, RefreshShowsTheButtonAndTheStoredCount) {
  LevelFixture f;
  f.startLevel(1);
  EXPECT_FALSE(f.object("Hud/UseGrenade")->activeSelf());
  f.prefs().setInt("grenade_ammo", 1);
  f.gp().GrenadeRefresh();
  EXPECT_TRUE(f.object("Hud/UseGrenade")->activeSelf());
  EXPECT_EQ(f.text("Hud/UseGrenade/Count"), "1");
}

}  // namespace
}  // namespace game::test
