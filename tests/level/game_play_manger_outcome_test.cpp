// Level outcome: counting, both ends, the reward, the events, the progress advance, the
// rate-app offer, companions' return, and one payment per level.

#include <gtest/gtest.h>

#include <limits>

#include "level/game_play_manger.h"
#include "level/level_fixture.h"
#include "level/spawner_script.h"
#include "platform/engine/audio/audio_service.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/services/rate_popup.h"

namespace game::test {
namespace {

// Runs game time until the spawner's slow-motion finish has opened the complete screen.
void clearAllWaves(LevelFixture& f) {
  // Either end stops the loop, and so does the guard, so callers that need a completed level check
  // GC themselves.
  for (int guard = 0; guard < 100000 && !f.gp().GC && !f.gp().GO; ++guard) {
    if (f.soldiers() > 0) f.killEnemy();
    f.frames(1);
  }
}

// Kills and head hits pay 150 each: (12 + 5) * 150 = 2550, which on top of the stored 100 gives
// 2650. Both ends must pay the same.
TEST(GamePlayMangerOutcome, RewardForTwelveKillsAndFiveHeadHitsOnEitherEnd) {
  for (bool complete : {true, false}) {
    SCOPED_TRACE(complete ? "completed" : "lost");
    // One wave: twelve soldiers when it is cleared, thirteen when the player dies first.
    LevelOptions o;
    o.totalEnemies = 12;
    // In the lost case the thirteenth soldier is still alive after twelve kills, so the wave is
    // not cleared and the player's death is what ends the level.
    o.waves = nlohmann::json::array(
        {{{"agents", std::vector<std::string>(complete ? 12 : 13, "Soldier")}}});
    LevelFixture f(o);
    f.prefs().setInt("HighScore", 100);
    f.startLevel();
    f.seconds(1.5f);
    ASSERT_EQ(f.soldiers(), complete ? 12 : 13);
    for (int i = 0; i < 5; ++i) f.headHit();
    for (int i = 0; i < 12; ++i) f.killEnemy();
    if (complete) {
      clearAllWaves(f);
      EXPECT_TRUE(f.gp().GC);
    } else {
      f.playerDies();
      EXPECT_TRUE(f.gp().GO);
      EXPECT_EQ(f.gp().reward, 2550);
    }
    // The coins are already stored here, before the screen has had its four seconds to count up to
    // the same amount.
    EXPECT_EQ(f.prefs().getInt("HighScore"), 2650);
    f.seconds(4.0f);
    const char* screen = complete ? "Complete" : "Over";
    EXPECT_EQ(f.text(std::string(screen) + "/Reward"), "2550");
    EXPECT_EQ(f.text(std::string(screen) + "/HeadShots"), "5");
    EXPECT_EQ(f.text(std::string(screen) + "/GameType"), "Normal");
    EXPECT_EQ(f.logCount("Your Reward for this level is = 2550"), 1u);
  }
}

// The default level has three enemies, so a fourth kill takes the counter to 3 - 4 = -1, and
// neither the field nor the text stops at zero. CalculateKills is called directly, so no soldier
// has to die.
TEST(GamePlayMangerOutcome, KillsCountDownTheEnemiesLeftTextBelowZero) {
  LevelFixture f;
  f.startLevel();
  f.seconds(1.5f);
  GamePlayManger& gp = f.gp();
  for (int i = 0; i < 4; ++i) gp.CalculateKills();
  EXPECT_EQ(gp.PlayerKilledEnemies, 4);
  EXPECT_EQ(gp.killedEnemies, -1);
  EXPECT_EQ(f.text("Hud/ToKill"), "-1");
  EXPECT_EQ(f.logCount("One More Killed"), 4u);
  EXPECT_EQ(f.logCount("4"), 1u);
}

TEST(GamePlayMangerOutcome, HeadHitShowsThePictureAndPlaysTheSound) {
  LevelFixture f;
  f.startLevel();
  f.headHit();
  EXPECT_EQ(f.gp().TotalheadShot, 1);
  EXPECT_TRUE(f.object("Hud/HeadShotImage")->activeSelf());
  auto* source = f.object("Hud/HeadShotSound")->getComponent<ft::AudioSource>();
  EXPECT_TRUE(f.world().service<ft::AudioService>().wasStarted(*source));
}

// Index 19 is the twentieth and last level. The event still reports L20, but there is no next
// level to store or unlock.
TEST(GamePlayMangerOutcome, CompletingNormalLastLevelSendsTheEventAndChangesNoKey) {
  LevelFixture f;
  f.prefs().setInt("NCurrentLevelM1", 19);
  f.prefs().setInt("NLockLevelsM1", 19);
  f.startLevel();
  clearAllWaves(f);
  ASSERT_TRUE(f.gp().GC);
  EXPECT_EQ(f.events().back(), "M1E1L20C");
  EXPECT_EQ(f.prefs().getInt("NCurrentLevelM1"), 19);
  EXPECT_EQ(f.prefs().getInt("NLockLevelsM1"), 19);
}

TEST(GamePlayMangerOutcome, CompletingAdvancesTheLevelToPlayAndTheUnlock) {
  LevelFixture f;
  f.prefs().setInt("CurrentGame", 1);
  f.prefs().setInt("CurrentMap", 0);
  f.prefs().setInt("TCurrentLevelM1", 4);
  f.startLevel();
  clearAllWaves(f);
  ASSERT_TRUE(f.gp().GC);
  // The event names the level just finished, counted from 1, while the 5 stored below is the next
  // level's index counted from 0. Mode 1 gives both the M2 in the event and the T at the start of
  // the keys.
  EXPECT_EQ(f.events().back(), "M2E1L5C");
  EXPECT_EQ(f.prefs().getInt("TCurrentLevelM1"), 5);
  EXPECT_EQ(f.prefs().getInt("TLockLevelsM1"), 5);
  EXPECT_EQ(f.text("Complete/GameType"), "TeamDeathMatch");
  EXPECT_EQ(f.text("Complete/Kills"), "3");  // the level's enemy total, as the HUD showed it
}

TEST(GamePlayMangerOutcome, TimeOutReportsFTAndDyingFH) {
  {
    LevelOptions o;
    // Two seconds run out within the 2.5 played below, with the player still alive, so the loss is
    // by time.
    o.gameTime = 2.0f;
    LevelFixture f(o);
    f.startLevel();
    f.seconds(2.5f);
    EXPECT_TRUE(f.gp().FailbyTime);
    EXPECT_TRUE(f.gp().GO);
    EXPECT_EQ(f.events().back(), "M1E1L1FT");
  }
  {
    LevelFixture f;
    f.prefs().setInt("CurrentMap", 1);
    f.prefs().setInt("NCurrentLevelM2", 2);
    f.startLevel();
    f.playerDies();
    // Map index 1 is reported as E2 and level index 2 as L3. The progress key for that map
    // likewise ends in M2.
    EXPECT_EQ(f.events().back(), "M1E2L3FH");
    EXPECT_EQ(f.prefs().getInt("NCurrentLevelM2"), 2);  // no advance on a loss
  }
}

// A reward of zero leaves the text empty instead of showing "0", both when the count-up begins and
// after it has had time to end.
TEST(GamePlayMangerOutcome, ZeroKillsPayZeroAndTheRewardTextEndsEmpty) {
  LevelFixture f;
  f.startLevel();
  f.playerDies();
  f.frames(1);
  EXPECT_EQ(f.text("Over/Reward"), "");  // first frame of the count-up
  f.seconds(4.0f);
  EXPECT_EQ(f.text("Over/Reward"), "");
  EXPECT_EQ(f.prefs().getInt("HighScore"), 0);
}

TEST(GamePlayMangerOutcome, RewardSumSaturatesAtTheIntLimit) {
  LevelFixture f;
  // Ten below the limit, so the 150 for one head hit would overflow by 140 if it were simply
  // added.
  f.prefs().setInt("HighScore", std::numeric_limits<int32_t>::max() - 10);
  f.startLevel();
  f.headHit();
  f.playerDies();
  EXPECT_EQ(f.prefs().getInt("HighScore"), std::numeric_limits<int32_t>::max());
}

// A death during the slow-motion finish ends the level by the loss; the finish then finds the
// level ended and neither pays again nor advances the progress.
TEST(GamePlayMangerOutcome, OneLevelPaysOnce) {
  LevelFixture f;
  f.startLevel();
  f.seconds(1.5f);
  f.headHit();
  // Stops as soon as the last wave is passed, with the complete screen still to come.
  // clearAllWaves would run on through the slow-motion finish, which is the very stretch this test
  // needs.
  while (f.spawner().currentWave < static_cast<int>(f.spawner().waves.size())) {
    if (f.soldiers() > 0) f.killEnemy();
    f.frames(1);
  }
  EXPECT_NEAR(f.world().time().timeScale, 0.1f, 1e-6);
  // Three soldiers and one head hit at 150 each, 600 in all.
  const int32_t paid = (3 + 1) * 150;
  f.playerDies();
  EXPECT_EQ(f.prefs().getInt("HighScore"), paid);
  // In SlowMotionFinishFollowsTheClockSpeeds the complete screen is open after 22.7 seconds of
  // finish, so 30 is enough for a second payment to show.
  f.seconds(30.0f);  // the finish runs out
  EXPECT_TRUE(f.gp().GO);
  EXPECT_FALSE(f.gp().GC);
  EXPECT_FALSE(f.object("Complete")->activeSelf());
  EXPECT_EQ(f.prefs().getInt("HighScore"), paid);
  EXPECT_EQ(f.prefs().getInt("NCurrentLevelM1"), 0);
  EXPECT_EQ(f.logCount("Your Reward for this level is = 600"), 1u);
  // A second death report changes nothing either.
  f.gp().GameOverPopup();
  EXPECT_EQ(f.prefs().getInt("HighScore"), paid);
}

TEST(GamePlayMangerOutcome, LateEndsAfterCompletionDoNothing) {
  LevelFixture f;
  f.startLevel();
  clearAllWaves(f);
  ASSERT_TRUE(f.gp().GC);
  // Coins and event count are noted after the first end, so that anything a later end adds shows
  // as a difference.
  const int32_t coins = f.prefs().getInt("HighScore");
  const auto events = f.events().size();
  f.playerDies();
  // With the flag set, the direct call below tries the loss by time as well as the loss by death
  // above.
  f.gp().FailbyTime = true;
  f.gp().GameOverPopup();
  f.gp().GameCompletePopup();
  EXPECT_FALSE(f.gp().GO);
  EXPECT_FALSE(f.object("Over")->activeSelf());
  EXPECT_EQ(f.prefs().getInt("HighScore"), coins);
  // 1 is the single advance from level 0; a second completion would have made it 2.
  EXPECT_EQ(f.prefs().getInt("NCurrentLevelM1"), 1);
  EXPECT_EQ(f.events().size(), events);
}

TEST(GamePlayMangerOutcome, SlowMotionFinishFollowsTheClockSpeeds) {
  LevelFixture f;
  f.startLevel();
  f.seconds(1.5f);
  while (f.spawner().currentWave < static_cast<int>(f.spawner().waves.size())) {
    if (f.soldiers() > 0) f.killEnemy();
    f.frames(1);
  }
  EXPECT_EQ(f.logCount("All waves finished and eveyone dies"), 1u);
  // Counted from the last wave's end, the checks fall at 19.5, 20.5, 22.2 and 22.7 seconds. Speed
  // 0.1 still holds at the first, 0.5 at the second and 1.0 at the third, and the level completes
  // between the third and the fourth.
  f.seconds(19.5f);
  EXPECT_NEAR(f.world().time().timeScale, 0.1f, 1e-6);
  f.seconds(1.0f);
  EXPECT_NEAR(f.world().time().timeScale, 0.5f, 1e-6);
  f.seconds(1.7f);
  EXPECT_NEAR(f.world().time().timeScale, 1.0f, 1e-6);
  EXPECT_FALSE(f.gp().GC);
  f.seconds(0.5f);
  EXPECT_TRUE(f.gp().GC);
  EXPECT_TRUE(f.object("Complete")->activeSelf());
  // The sounds are switched off when the complete screen opens.
  EXPECT_FALSE(f.object("GameSounds")->activeSelf());
  f.seconds(3.5f);
  EXPECT_TRUE(f.object("GameSounds")->activeSelf());  // the count-up switched them back on
}

TEST(GamePlayMangerOutcome, RateAppOfferedOneSecondAfterCompletingEvenIndices) {
  for (int level : {0, 1}) {
    SCOPED_TRACE(level);
    LevelFixture f;
    f.prefs().setInt("NCurrentLevelM1", level);
    f.startLevel();
    clearAllWaves(f);
    ASSERT_TRUE(f.gp().GC);
    // Nothing is offered at the moment of completion; the 1.1 seconds below pass the one-second
    // delay. Index 0 is even and gets the offer, index 1 does not.
    EXPECT_EQ(f.world().service<ft::RatePopup>().shown(), 0);
    f.seconds(1.1f);
    EXPECT_EQ(f.world().service<ft::RatePopup>().shown(), level == 0 ? 1 : 0);
  }
}

TEST(GamePlayMangerOutcome, CompanionDeathCountsNothingAndComesBackOnlyWhileTheLevelRuns) {
  LevelFixture f;
  f.prefs().setInt("CurrentGame", 1);
  f.prefs().setInt("TCurrentLevelM1", 9);
  f.startLevel();
  // Team mode at level index 9 starts with two companions.
  EXPECT_EQ(f.companions(), 2);
  f.killCompanion();
  f.frames(1);
  // Back to two a frame after the death, so the fallen companion was replaced.
  EXPECT_EQ(f.companions(), 2);
  EXPECT_EQ(f.gp().PlayerKilledEnemies, 0);
  EXPECT_EQ(f.gp().killedEnemies, 3);
  f.playerDies();
  f.killCompanion();
  f.frames(1);
  // After the player's death nobody is replaced, so the count stays one short.
  EXPECT_EQ(f.companions(), 1);
  EXPECT_EQ(f.gp().reward, 0);
}

}  // namespace
}  // namespace game::test
