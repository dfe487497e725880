// Level start and HUD: which level object is played, the start event, the HUD and the stored
// aim settings; stored values outside their range start the missing-key level instead.

#include <gtest/gtest.h>

#include "aim/aim_manager1.h"
#include "level/game_play_manger.h"
#include "level/level_fixture.h"
#include "level/spawner_script.h"
#include "platform/engine/ui/image.h"
#include "platform/fpskit/player_controller.h"

namespace game::test {
namespace {

// Gives the index of the first active child, which is the level being played. -1 stands for a
// container that is missing, is inactive itself or through a parent, or has no active child.
int activeLevelIndex(LevelFixture& f, const std::string& container) {
  ft::GameObject* c = f.object(container);
  if (!c || !c->activeInHierarchy()) return -1;
  for (size_t i = 0; i < c->childCount(); ++i)
    if (c->child(i)->activeSelf()) return static_cast<int>(i);
  return -1;
}

// Map index 2 selects the third container and is reported as E3. Level index 0 appears as 1 in
// both the event and the HUD.
TEST(GamePlayMangerStart, NormalMap3FirstLevel) {
  LevelFixture f;
  f.prefs().setInt("CurrentMap", 2);
  f.startLevel();
  EXPECT_EQ(activeLevelIndex(f, "Map3Levels"), 0);
  EXPECT_EQ(activeLevelIndex(f, "Map1Levels"), -1);
  EXPECT_EQ(f.events(), std::vector<std::string>{"M1E3L1P"});
  EXPECT_EQ(f.logCount("M1E3L1P"), 1u);
  EXPECT_EQ(f.text("Hud/Level"), "1/20");
  // The start stores the index being played, which Restart later puts back as the level to play.
  EXPECT_EQ(f.prefs().getInt("RestartLevel"), 0);
  // The player stands at the level's start point and the level content runs.
  ASSERT_TRUE(f.gp().CurrentPlayer);
  EXPECT_EQ(f.gp().CurrentPlayer->name(), "FPS Player");
  EXPECT_EQ(f.gp().CurrentPlayer->transform().position(), glm::vec3(1, 0, -5));
  EXPECT_TRUE(f.object("Map3Levels/Level1/Content")->activeInHierarchy());
}

// Team mode accepts an index past the twenty the HUD names. The text is not clamped, so index 21
// reads "22/20", and RestartLevel keeps the plain 21.
TEST(GamePlayMangerStart, TeamDeathMatchLevelBeyondTwenty) {
  LevelFixture f;
  f.prefs().setInt("CurrentGame", 1);
  f.prefs().setInt("TCurrentLevelM1", 21);
  f.startLevel();
  EXPECT_EQ(activeLevelIndex(f, "Map1Levels"), 21);
  EXPECT_EQ(f.events(), std::vector<std::string>{"M2E1L22P"});
  EXPECT_EQ(f.text("Hud/Level"), "22/20");
  EXPECT_EQ(f.prefs().getInt("RestartLevel"), 21);
}

// With both map switches on, Map3 is played. The level comes from the manager's own currentLevel
// of 3 and not from the stored 7, and no start event is sent.
TEST(GamePlayMangerStart, DeveloperModeUsesTheSceneChoiceMap3Wins) {
  LevelOptions o;
  o.managerOverrides = {
      {"DeveloperMode", true}, {"Map2", true}, {"Map3", true}, {"currentLevel", 3}};
  LevelFixture f(o);
  f.prefs().setInt("NCurrentLevelM3", 7);
  f.startLevel();
  EXPECT_EQ(activeLevelIndex(f, "Map3Levels"), 3);
  EXPECT_EQ(activeLevelIndex(f, "Map2Levels"), -1);
  EXPECT_TRUE(f.events().empty());
  EXPECT_EQ(f.logCount("Developer Mode"), 1u);
  EXPECT_EQ(f.text("Hud/Level"), "4/20");
}

TEST(GamePlayMangerStart, StoredAimSettingsSwitchBothOn) {
  LevelFixture f;
  f.prefs().setInt("AutoAim", 1);
  f.prefs().setInt("AutoAssist", 1);
  f.startLevel();
  GamePlayManger& gp = f.gp();
  EXPECT_EQ(f.object("Hud/AutoAim")->getComponent<ft::Image>()->sprite.name, "aim_on");
  EXPECT_EQ(f.object("Hud/AutoAssist")->getComponent<ft::Image>()->sprite.name, "assist_on");
  EXPECT_TRUE(gp.CurrentPlayer->getComponent<ft::PlayerController>()->autoFire);
  EXPECT_TRUE(gp.AutoAssist);
  EXPECT_EQ(gp.Index, 1);
  EXPECT_EQ(gp.autoA, 1);
  // Applying the settings at the start must not act like a button press, which would have flipped
  // the stored values to 0.
  EXPECT_EQ(f.prefs().getInt("AutoAim"), 1);
  EXPECT_EQ(f.prefs().getInt("AutoAssist"), 1);

  // The buttons toggle back off and write the keys.
  gp.AutoFire();
  gp.AutoAssistCheck();
  EXPECT_FALSE(gp.CurrentPlayer->getComponent<ft::PlayerController>()->autoFire);
  EXPECT_FALSE(gp.AutoAssist);
  EXPECT_EQ(f.object("Hud/AutoAim")->getComponent<ft::Image>()->sprite.name, "aim_off");
  EXPECT_EQ(f.prefs().getInt("AutoAim"), 0);
  EXPECT_EQ(f.prefs().getInt("AutoAssist"), 0);
  // An auto-assist state other than 0 or 1 is left alone.
  gp.autoA = 5;
  gp.AutoAssistCheck();
  EXPECT_EQ(gp.autoA, 5);
  EXPECT_EQ(f.prefs().getInt("AutoAssist"), 0);
}

TEST(GamePlayMangerStart, StoredValuesOutOfRangeStartTheMissingKeyLevel) {
  // Each case spoils a single key, with values on both sides of the range and at the integer
  // limits. The lowest int is written as a subtraction because the literal 2147483648 does not fit
  // in an int.
  struct Case {
    const char* key;
    int32_t value;
    const char* event;
  } cases[] = {
      {"CurrentGame", 7, "M1E1L1P"},
      {"CurrentGame", -1, "M1E1L1P"},
      {"CurrentMap", 3, "M1E1L1P"},
      {"CurrentMap", -2147483647 - 1, "M1E1L1P"},
      {"NCurrentLevelM1", 25, "M1E1L1P"},
      {"NCurrentLevelM1", -1, "M1E1L1P"},
      {"NCurrentLevelM1", 2147483647, "M1E1L1P"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.value));
    LevelFixture f;
    f.prefs().setInt(c.key, c.value);
    f.startLevel(2);
    EXPECT_EQ(activeLevelIndex(f, "Map1Levels"), 0);
    EXPECT_EQ(f.events(), std::vector<std::string>{c.event});
    // The logged error has to quote the name of the bad key, so that the wrong value can be
    // traced.
    EXPECT_TRUE(f.loggedError(std::string("\"") + c.key + "\""));
    EXPECT_EQ(f.prefs().getInt(c.key), c.value);  // the fallback repairs nothing
    EXPECT_EQ(f.text("Hud/Level"), "1/20");
  }
}

// The fallback is per key: map 9 becomes the first map, while the mode and its stored level index
// 2 stay in force, giving M2E1L3P and not M1E1L1P.
TEST(GamePlayMangerStart, TeamDeathMatchWithABadMapPlaysMapOneOfTeamDeathMatch) {
  LevelFixture f;
  f.prefs().setInt("CurrentGame", 1);
  f.prefs().setInt("CurrentMap", 9);
  f.prefs().setInt("TCurrentLevelM1", 2);
  f.startLevel();
  EXPECT_EQ(activeLevelIndex(f, "Map1Levels"), 2);
  EXPECT_EQ(f.events(), std::vector<std::string>{"M2E1L3P"});
}

TEST(GamePlayMangerHud, HealthBarAndReloadIndicator) {
  LevelFixture f;
  f.startLevel();
  GamePlayManger& gp = f.gp();
  auto* pc = gp.CurrentPlayer->getComponent<ft::PlayerController>();
  // 40 hit points fill 0.4 of the bar, so a full bar stands for 100.
  pc->hitPoints = 40.0f;
  f.frames(1);
  EXPECT_FLOAT_EQ(f.object("Hud/Health")->getComponent<ft::Image>()->fillAmount(), 0.4f);

  auto* reload = f.object("Hud/Reloading");
  gp.Reload = true;
  f.frames(1);
  EXPECT_TRUE(reload->activeSelf());
  // Each frame adds 0.025, a fortieth of the circle. After 1 + 38 = 39 frames it stands near 0.975
  // and the reload is still on.
  EXPECT_NEAR(reload->getComponent<ft::Image>()->fillAmount(), 0.025f, 1e-6);
  f.frames(38);
  EXPECT_TRUE(gp.Reload);
  f.frames(1);  // the 40th step fills it
  // Forty float additions may miss 1 by a little, hence the tolerance here and the exact 1 set by
  // hand below, which makes sure the next frame finds it full.
  EXPECT_NEAR(reload->getComponent<ft::Image>()->fillAmount(), 1.0f, 1e-4);
  // Already full: hidden and reset in the same frame.
  reload->getComponent<ft::Image>()->setFillAmount(1.0f);
  f.frames(1);
  EXPECT_FALSE(gp.Reload);
  EXPECT_FALSE(reload->activeSelf());
  EXPECT_EQ(reload->getComponent<ft::Image>()->fillAmount(), 0.0f);
}

// Before any kill both counters show the level's enemy total.
TEST(GamePlayMangerHud, EnemyCountersAndGunButtonSize) {
  LevelFixture f;
  f.startLevel();
  EXPECT_EQ(f.text("Hud/ToKill"), "3");
  EXPECT_EQ(f.text("Hud/AllKills"), "3");
  // A plain object is enough here, since the method sets the scale of whatever button it is
  // handed, to 0.7 on all three axes.
  ft::GameObject& button = f.world().createObject("GunButton");
  f.gp().settingUpGunsButtonSize(&button);
  EXPECT_EQ(button.transform().localScale(), glm::vec3(0.7f));
}

}  // namespace
}  // namespace game::test
