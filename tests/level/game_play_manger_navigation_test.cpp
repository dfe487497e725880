// Pause, resume and the ways out of a level.

#include <gtest/gtest.h>

#include "level/game_play_manger.h"
#include "level/level_fixture.h"
#include "platform/engine/ui/image.h"
#include "platform/fpskit/player_controller.h"

namespace game::test {
namespace {

// Kills at most one soldier a frame and otherwise lets frames pass, so that later waves and the
// slow-motion finish can run. The guard turns a level that never completes into a failure instead
// of a hang. A failed ASSERT returns from this helper only; the calling test goes on.
void completeLevel(LevelFixture& f) {
  for (int guard = 0; guard < 100000 && !f.gp().GC; ++guard) {
    if (f.soldiers() > 0) f.killEnemy();
    f.frames(1);
  }
  ASSERT_TRUE(f.gp().GC);
}

TEST(Pause, StopsTheClockAndResumeFollowsTheStoredSettings) {
  LevelFixture f;
  f.prefs().setInt("AutoAssist", 1);
  f.startLevel(1);
  GamePlayManger& gp = f.gp();
  ASSERT_TRUE(gp.AutoAssist);
  gp.GamePausePanel();
  EXPECT_EQ(f.world().time().timeScale, 0.0f);
  EXPECT_TRUE(f.object("Pause")->activeSelf());

  // The pause screen's settings switch auto-assist off and auto-fire on.
  f.prefs().setInt("AutoAssist", 0);
  f.prefs().setInt("AutoAim", 1);
  // Neither HUD button was pressed, so the changes checked below come from Resume reading the two
  // keys again.
  gp.Resume();
  EXPECT_EQ(f.world().time().timeScale, 1.0f);
  EXPECT_FALSE(f.object("Pause")->activeSelf());
  EXPECT_FALSE(gp.AutoAssist);
  EXPECT_EQ(gp.autoA, 0);
  EXPECT_EQ(f.object("Hud/AutoAssist")->getComponent<ft::Image>()->sprite.name, "assist_off");
  EXPECT_TRUE(gp.CurrentPlayer->getComponent<ft::PlayerController>()->autoFire);
  EXPECT_EQ(gp.Index, 1);
  EXPECT_EQ(f.object("Hud/AutoAim")->getComponent<ft::Image>()->sprite.name, "aim_on");

  // Values other than 0 and 1 change nothing; Resume writes no key.
  f.prefs().setInt("AutoAssist", 2);
  f.prefs().setInt("AutoAim", -1);
  gp.Resume();
  // Both states keep what the previous Resume set, and the -1 read back below shows that the bad
  // value is not corrected in the store.
  EXPECT_EQ(gp.autoA, 0);
  EXPECT_EQ(gp.Index, 1);
  EXPECT_EQ(f.prefs().getInt("AutoAim"), -1);
}

// Completing moves the level to play from 4 to 5. Restart puts it back to 4, the level just
// played, but leaves the unlock at 5 or more.
TEST(Navigation, RestartAfterCompletingReplaysTheLevelAndKeepsTheUnlock) {
  LevelFixture f;
  f.prefs().setInt("NCurrentLevelM1", 4);
  f.prefs().setInt("NLockLevelsM1", 4);
  f.startLevel(1);
  completeLevel(f);
  EXPECT_EQ(f.prefs().getInt("NCurrentLevelM1"), 5);
  // Stopped by hand so that the check for 1 below proves Restart sets the clock going.
  f.world().time().timeScale = 0.0f;
  f.gp().Restart();
  EXPECT_EQ(f.prefs().getInt("NCurrentLevelM1"), 4);
  EXPECT_GE(f.prefs().getInt("NLockLevelsM1"), 5);
  EXPECT_EQ(f.world().time().timeScale, 1.0f);
  f.frames(2);
  // The map scene was loaded again alone; its loader adds the gameplay scene.
  EXPECT_TRUE(f.world().isSceneLoaded("Map1"));
  EXPECT_FALSE(f.world().isSceneLoaded("GamePlay"));
  // The test adds the gameplay scene itself, in the place of the map's loader.
  f.world().loadScene("GamePlay", ft::LoadMode::Additive);
  f.frames(1);
  EXPECT_EQ(f.gp().currentLevel, 4);
  // Stored levels count from 0 and events from 1, so index 4 is reported as L5.
  EXPECT_EQ(f.events().back(), "M1E1L5P");
}

// Index 5 leads on to 6. Index 19 is the last level, so Next plays 19 again.
TEST(Navigation, NextPlaysThePreparedLevelOrTheLastAgain) {
  for (int level : {5, 19}) {
    SCOPED_TRACE(level);
    LevelFixture f;
    f.prefs().setInt("NCurrentLevelM1", level);
    f.startLevel(1);
    completeLevel(f);
    f.gp().Next();
    f.frames(2);
    EXPECT_FALSE(f.world().isSceneLoaded("GamePlay"));
    f.world().loadScene("GamePlay", ft::LoadMode::Additive);
    f.frames(1);
    EXPECT_EQ(f.gp().currentLevel, level == 19 ? 19 : level + 1);
  }
}

TEST(Navigation, HomeAndLevelSelectionLeaveTheClockAsItIs) {
  {
    LevelFixture f;
    f.startLevel(1);
    f.gp().GamePausePanel();
    f.gp().Home();
    f.frames(2);
    EXPECT_EQ(f.world().activeScene()->name(), "LevelSelection");  // build position 1
    // The 0 set by the pause panel survives the scene change.
    EXPECT_EQ(f.world().time().timeScale, 0.0f);
  }
  {
    LevelFixture f;
    f.startLevel(1);
    f.gp().LevelSelection();
    f.frames(2);
    EXPECT_EQ(f.world().activeScene()->name(), "LevelSelection");
    EXPECT_FALSE(f.world().isSceneLoaded("Map1"));
  }
}

TEST(Navigation, RestartWithABadStoredChoiceOnlyReloads) {
  LevelFixture f;
  f.startLevel(1);
  // Set after the start, so that only Restart meets the bad mode. Mode 4 has no progress key to
  // restore, and the 3 stored next would show in either key below if it were written.
  f.prefs().setInt("CurrentGame", 4);
  f.prefs().setInt("RestartLevel", 3);
  f.gp().Restart();
  f.frames(2);
  EXPECT_EQ(f.prefs().getInt("NCurrentLevelM1"), 0);
  EXPECT_EQ(f.prefs().getInt("TCurrentLevelM1"), 0);
  EXPECT_TRUE(f.world().isSceneLoaded("Map1"));
}

}  // namespace
}  // namespace game::test
