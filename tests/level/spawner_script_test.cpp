// The wave spawner: level time and enemy totals, wave timing, crates and companions.

#include "level/spawner_script.h"

#include <gtest/gtest.h>

#include "level/game_play_manger.h"
#include "level/level_fixture.h"

namespace game::test {
namespace {

// Looks the crates up by tag in the live world, so a test counts what is there now and not how
// often one was asked for.
int crates(LevelFixture& f) {
  return static_cast<int>(f.world().findGameObjectsWithTag("Crate").size());
}

TEST(SpawnerScript, SetsTheLevelTimeAndTotalsAtItsStart) {
  LevelOptions o;
  o.gameTime = 240.0f;
  o.totalEnemies = 7;
  LevelFixture f(o);
  f.startLevel(1);
  EXPECT_EQ(SpawnerScript::sp.get(), &f.spawner());
  // The counter starts from the level's total, 7, before a single kill, and the HUD shows the same
  // number.
  EXPECT_EQ(f.gp().killedEnemies, 7);
  EXPECT_EQ(f.gp().TotalGameTime, 240.0f);
  EXPECT_EQ(f.text("Hud/AllKills"), "7");
}

TEST(SpawnerScript, FirstWaveAfterOneSecondNextWaveThreeSecondsAfterAClear) {
  LevelOptions o;
  o.waves = nlohmann::json::parse(R"([{"agents": ["Soldier"]}, {"agents": ["Soldier", "Soldier"]},
                                      {"agents": ["Soldier"]}])");
  LevelFixture f(o);
  f.startLevel(1);
  // 58 frames stop just short of the one-second delay and 4 more pass it, which pins the first
  // wave to a window of four frames.
  f.frames(58);
  EXPECT_EQ(f.soldiers(), 0);
  f.frames(4);
  EXPECT_EQ(f.soldiers(), 1);
  EXPECT_EQ(f.spawner().enemiesLeft, 1);

  f.killEnemy();
  f.frames(1);
  // The wave index moves on as soon as the wave is cleared, three seconds before the soldiers of
  // that wave appear.
  EXPECT_EQ(f.spawner().currentWave, 1);
  // One frame and 2.9 s stay under the three-second gap; the next 0.2 s step over it.
  f.seconds(2.9f);
  EXPECT_EQ(f.soldiers(), 0);
  f.seconds(0.2f);
  EXPECT_EQ(f.soldiers(), 2);
  f.killEnemy();
  f.killEnemy();
  f.seconds(3.2f);
  EXPECT_EQ(f.soldiers(), 1);
  // The last wave has just appeared here. The finish must wait for its soldier to die, not for the
  // list of waves to run out.
  EXPECT_EQ(f.logCount("All waves finished and eveyone dies"), 0u);
  f.killEnemy();
  EXPECT_EQ(f.logCount("All waves finished and eveyone dies"), 1u);
  EXPECT_NEAR(f.world().time().timeScale, 0.1f, 1e-6);
  f.seconds(10.0f);
  EXPECT_EQ(f.soldiers(), 0);  // no wave after the last
}

TEST(SpawnerScript, SoldiersAppearAroundTheSpawnPointsAtTheirHeight) {
  LevelOptions o;
  // Twenty soldiers in one wave give the range checks below twenty positions to test instead of
  // one.
  o.waves = nlohmann::json::array({{{"agents", std::vector<std::string>(20, "Soldier")}}});
  LevelFixture f(o);
  f.startLevel(1);
  f.seconds(1.2f);
  // Stops the test when soldiers are missing, since the loop below would pass without checking
  // anything on an empty list.
  ASSERT_EQ(f.soldiers(), 20);
  for (ft::GameObject* s : f.world().findGameObjectsWithTag("Enemy")) {
    glm::vec3 p = s->transform().position();
    EXPECT_EQ(p.y, 0.0f);
    EXPECT_GE(p.z, 15.0f);
    EXPECT_LE(p.z, 25.0f);
    EXPECT_GE(p.x, -5.0f);
    EXPECT_LE(p.x, 15.0f);
  }
}

TEST(SpawnerScript, AWaveClearedWithinFifteenSecondsUsesTheNextWavesCrateFlag) {
  // The first wave starts at 1 s, so its fifteen-second mark falls at about 16 s. By then the
  // second wave, started at about 4.2 s, is the current one and its flag decides. The check at
  // 16.7 s comes before the second wave's own mark at about 19.2 s, so {false, true} gives one
  // crate and {true, false} none.
  struct Case {
    bool first, second;
    int expected;
  } cases[] = {{false, true, 1}, {true, false, 0}};
  for (auto c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + "," + std::to_string(c.second));
    LevelOptions o;
    o.waves = nlohmann::json::array({{{"agents", {"Soldier"}}, {"CrateSpawn", c.first}},
                                     {{"agents", {"Soldier"}}, {"CrateSpawn", c.second}}});
    LevelFixture f(o);
    f.startLevel(1);
    f.seconds(1.2f);
    f.killEnemy();  // wave 1 cleared at once; wave 2 starts 3 s later and stays
    f.seconds(15.5f);
    EXPECT_EQ(crates(f), c.expected);
    EXPECT_EQ(f.spawner().currentWave, 1);
  }
}

TEST(SpawnerScript, NoCrateAfterTheLastWaveOrOnceTheLevelStopped) {
  LevelOptions o;
  o.waves = nlohmann::json::array({{{"agents", {"Soldier"}}, {"CrateSpawn", true}}});
  LevelFixture f(o);
  f.startLevel(1);
  f.seconds(1.2f);
  f.killEnemy();
  f.seconds(40.0f);  // the finish at a tenth of the speed, then 15 s have passed
  EXPECT_EQ(crates(f), 0);

  LevelOptions held;
  held.waves = nlohmann::json::array({{{"agents", {"Soldier"}}, {"CrateSpawn", true}}});
  LevelFixture g(held);
  g.startLevel(1);
  g.seconds(1.2f);
  // The level is held after the wave has started but before its fifteen seconds are up, so the
  // moment for the crate passes while useTime is false.
  g.gp().useTime = false;
  g.seconds(15.0f);
  EXPECT_EQ(crates(g), 0);
  g.gp().useTime = true;
  // With useTime true again a direct call does place a crate, which shows that the stopped level
  // held it back.
  g.spawner().SpawnCrate();
  EXPECT_EQ(crates(g), 1);
}

TEST(SpawnerScript, CompanionsByGameTypeAndLevel) {
  // Game 0 has no companion even at level 12. In game 1 the second companion comes between levels
  // 8 and 9, so both sides of that step are listed.
  struct Case {
    int game, level, companions;
  } cases[] = {{0, 12, 0}, {1, 0, 1}, {1, 8, 1}, {1, 9, 2}, {1, 24, 2}};
  for (auto c : cases) {
    SCOPED_TRACE(std::to_string(c.game) + "/" + std::to_string(c.level));
    LevelFixture f;
    f.prefs().setInt("CurrentGame", c.game);
    // The level is stored under a key of its own for each game type, so the value has to go under
    // the key that belongs to c.game.
    f.prefs().setInt(c.game == 0 ? "NCurrentLevelM1" : "TCurrentLevelM1", c.level);
    f.startLevel(1);
    EXPECT_EQ(f.companions(), c.companions);
    for (ft::GameObject* friendObj : f.world().allObjects()) {
      if (friendObj->name() == "Friend") {
        EXPECT_EQ(friendObj->transform().position(), glm::vec3(-3, 0, -5));
      }
    }
  }
}

TEST(SpawnerScript, WaveSoldiersKilledByAnyoneCountForTheWave) {
  LevelFixture f;
  f.startLevel(1);
  f.seconds(1.2f);
  ASSERT_EQ(f.spawner().enemiesLeft, 1);
  // Reports a death directly, with no kill through the fixture and no frame run. The count, the
  // wave index and the full 3.0 s wait must therefore all be set inside this call.
  f.spawner().AgentDied();
  EXPECT_EQ(f.spawner().enemiesLeft, 0);
  EXPECT_EQ(f.spawner().currentWave, 1);
  EXPECT_EQ(f.spawner().timeTilNextWave, 3.0f);
}

}  // namespace
}  // namespace game::test
