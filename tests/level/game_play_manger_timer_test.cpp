// The level timer in the frame step and the result screens' count-up.

#include <gtest/gtest.h>

#include "level/game_play_manger.h"
#include "level/level_fixture.h"
#include "platform/engine/audio/audio_service.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/ui/text.h"

namespace game::test {
namespace {

TEST(LevelTimer, NinetySecondLevelShowsOneTwentyNineInItsFirstFrame) {
  LevelFixture f;
  f.startLevel(1);
  // The first frame takes 1/60 s off the 90 s budget and leaves about 89.98 s. The display drops
  // the fraction, so 89 whole seconds read as 01:29, while TotalGameTime keeps the full 90.
  EXPECT_NEAR(f.gp().TotalGameTime, 90.0f, 1e-6);
  EXPECT_NEAR(f.gp().CurrentLevelTime, 90.0f - 1.0f / 60.0f, 1e-4);
  EXPECT_EQ(f.text("Hud/Timer"), "01:29");
}

TEST(LevelTimer, TheFrameThatRunsOutStillCountsAndWritesOnce) {
  LevelFixture f;
  f.startLevel(1);
  GamePlayManger& gp = f.gp();
  // A frame lasts about 0.0167 s, so 0.01 s becomes roughly -0.0067 s. That frame already shows a
  // negative time but does not lose the level; the loss comes one frame later.
  gp.CurrentLevelTime = 0.01f;
  f.frames(1);
  EXPECT_FALSE(gp.GO);
  EXPECT_EQ(f.text("Hud/Timer"), "-01:00");
  const float before = gp.CurrentLevelTime;
  f.frames(1);  // runs out: the level is lost, and the time still moves on
  EXPECT_TRUE(gp.GO);
  EXPECT_TRUE(gp.FailbyTime);
  EXPECT_FALSE(gp.useTime);
  EXPECT_NEAR(gp.CurrentLevelTime, before - 1.0f / 60.0f, 1e-6);
  // Losing clears useTime, which is why five more frames must leave exactly the same value.
  const float after = gp.CurrentLevelTime;
  f.frames(5);
  EXPECT_EQ(gp.CurrentLevelTime, after);
}

TEST(LevelTimer, StandsStillWhilePausedAndWithoutUseTime) {
  LevelFixture f;
  f.startLevel(1);
  GamePlayManger& gp = f.gp();
  gp.GamePausePanel();
  const float t = gp.CurrentLevelTime;
  // The fixture measures these two seconds on the unscaled clock, so the wait ends even if pausing
  // stops game time.
  f.seconds(2.0f);
  EXPECT_EQ(gp.CurrentLevelTime, t);
  gp.Resume();
  gp.useTime = false;
  f.seconds(1.0f);
  EXPECT_EQ(gp.CurrentLevelTime, t);

  LevelOptions untimed;
  untimed.useTime = false;
  LevelFixture g(untimed);
  g.startLevel(10);
  EXPECT_EQ(g.text("Hud/Timer"), "");
  EXPECT_FALSE(g.gp().GO);
}

TEST(CountUp, RunsOverItsTimeAndEndsOnTheValue) {
  LevelFixture f;
  f.startLevel(1);
  GamePlayManger& gp = f.gp();
  ft::Handle<ft::Text> target = f.object("Over/Reward")->getComponent<ft::Text>();
  auto& audio = f.world().service<ft::AudioService>();
  audio.clearRecord();
  // Switched off by hand so that finding it active later proves the count-up turned it back on.
  f.object("GameSounds")->setActive(false);
  gp.startRoutine(gp.SetTime(target, 0.0f, 2550.0f, 3.0f));
  EXPECT_EQ(target->text, "");  // the first step shows the start value 0
  EXPECT_TRUE(audio.wasStarted(*f.object("Hud/CounterSound")->getComponent<ft::AudioSource>()));
  f.seconds(1.5f);
  // Half of the 3 s has passed, where an even count would stand near 1275; the wide bounds leave
  // room for frame steps.
  EXPECT_GT(gp.milTime, 1000.0f);
  EXPECT_LT(gp.milTime, 1600.0f);
  EXPECT_FALSE(f.object("GameSounds")->activeSelf());
  f.seconds(2.0f);
  EXPECT_EQ(target->text, "2550");
  EXPECT_TRUE(f.object("GameSounds")->activeSelf());
  EXPECT_FALSE(f.object("Hud/CounterSound")->getComponent<ft::AudioSource>()->isPlaying());
}

TEST(CountUp, ZeroOrNegativeDurationEndsInItsFirstStep) {
  LevelFixture f;
  f.startLevel(1);
  GamePlayManger& gp = f.gp();
  ft::Handle<ft::Text> target = f.object("Over/Reward")->getComponent<ft::Text>();
  for (float duration : {0.0f, -1.0f}) {
    f.object("GameSounds")->setActive(false);
    gp.startRoutine(gp.SetTime(target, 0.0f, 300.0f, duration));
    // No frame runs between the start and these checks, so the routine has to finish inside
    // startRoutine itself.
    EXPECT_EQ(target->text, "300");
    EXPECT_TRUE(f.object("GameSounds")->activeSelf());
  }
}

}  // namespace
}  // namespace game::test
