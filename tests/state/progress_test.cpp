/*
 * Checks the rules that change saved progress: first-run seeding, medkit top-up, level advance,
 * restart and daily grants. Each test writes preferences to an in-memory store, calls one rule and
 * reads the keys back. CurrentMap, and for a restart CurrentGame, choose which level key a rule
 * touches, so they are set before the call.
 */
#include "state/progress.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/engine/prefs/preferences.h"

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

TEST(Progress, FirstRunSeedsOnceAndAgainOnlyWhenTheMarkerIsBackAtZero) {
  auto prefs = ft::Preferences::inMemory();
  EXPECT_EQ(prefs->getInt("grenade_ammo"), 0);
  EXPECT_EQ(prefs->getFloat("Sensitivity"), 0.0f);
  EXPECT_TRUE(game::seedFirstRun(*prefs));
  EXPECT_EQ(prefs->getInt("grenade_ammo"), 2);
  EXPECT_EQ(prefs->getInt("medkits"), 2);
  EXPECT_EQ(prefs->getFloat("Sensitivity"), 1.5f);
  EXPECT_EQ(prefs->getInt("FirstTime"), 1);

  prefs->setInt("grenade_ammo", 7);
  EXPECT_FALSE(game::seedFirstRun(*prefs));
  EXPECT_EQ(prefs->getInt("grenade_ammo"), 7);
  // The marker alone decides: seeding again overwrites the 7 grenades with 2.
  prefs->setInt("FirstTime", 0);
  EXPECT_TRUE(game::seedFirstRun(*prefs));
  EXPECT_EQ(prefs->getInt("grenade_ammo"), 2);
}

TEST(Progress, MedkitTopUpOnlyAtOneOrLess) {
  // The top-up adds 2 rather than filling to a fixed amount: 1 becomes 3 and -5 becomes -3, while
  // 2 is already enough and stays.
  struct Case {
    int32_t stored, expected;
  } cases[] = {{0, 2}, {1, 3}, {2, 2}, {-5, -3}, {kMax, kMax}};
  for (auto c : cases) {
    auto prefs = ft::Preferences::inMemory();
    prefs->setInt("medkits", c.stored);
    game::topUpMedkits(*prefs);
    EXPECT_EQ(prefs->getInt("medkits"), c.expected) << c.stored;
  }
}

TEST(Progress, AdvanceMovesTheLevelAndRaisesTheUnlockStopsAtTheLastIndex) {
  auto prefs = ft::Preferences::inMemory();
  prefs->setInt("CurrentMap", 1);
  prefs->setInt("NCurrentLevelM2", 4);
  prefs->setInt("NLockLevelsM2", 2);
  // CurrentMap 1 selects the M2 keys. The level goes from 4 to 5 and the unlock jumps from 2
  // straight to 5, the new level, not up by one.
  EXPECT_EQ(game::advanceProgress(*prefs, 0), 5);
  EXPECT_EQ(prefs->getInt("NCurrentLevelM2"), 5);
  EXPECT_EQ(prefs->getInt("NLockLevelsM2"), 5);

  // A replayed lower level advances the level to play but never lowers the unlock.
  prefs->setInt("NCurrentLevelM2", 1);
  EXPECT_EQ(game::advanceProgress(*prefs, 0), 2);
  EXPECT_EQ(prefs->getInt("NLockLevelsM2"), 5);

  prefs->setInt("NCurrentLevelM2", 19);
  prefs->setInt("NLockLevelsM2", 19);
  // At the last index the result is empty and neither key changes.
  EXPECT_FALSE(game::advanceProgress(*prefs, 0));
  EXPECT_EQ(prefs->getInt("NCurrentLevelM2"), 19);
  EXPECT_EQ(prefs->getInt("NLockLevelsM2"), 19);

  // Team Death Match goes on to 24.
  prefs->setInt("TCurrentLevelM2", 19);
  EXPECT_EQ(game::advanceProgress(*prefs, 1), 20);
  prefs->setInt("TCurrentLevelM2", 24);
  EXPECT_FALSE(game::advanceProgress(*prefs, 1));
  EXPECT_EQ(prefs->getInt("TCurrentLevelM2"), 24);

  // A map outside 0..2 selects no key.
  prefs->setInt("CurrentMap", 3);
  EXPECT_FALSE(game::advanceProgress(*prefs, 0));
  EXPECT_FALSE(game::advanceProgress(*prefs, 2));
}

TEST(Progress, AdvanceOfAStoredMaximumSaturates) {
  auto prefs = ft::Preferences::inMemory();
  prefs->setInt("NCurrentLevelM1", kMax);
  // A stored level beyond the last index still returns a value, unlike one exactly at it; adding
  // one stays at the maximum instead of wrapping negative.
  EXPECT_EQ(game::advanceProgress(*prefs, 0), kMax);
  EXPECT_EQ(prefs->getInt("NLockLevelsM1"), kMax);
}

TEST(Progress, RestartRestoresTheLevelToPlayOfTheStoredChoiceOnly) {
  auto prefs = ft::Preferences::inMemory();
  prefs->setInt("CurrentGame", 1);
  prefs->setInt("CurrentMap", 2);
  prefs->setInt("RestartLevel", 4);
  prefs->setInt("TCurrentLevelM3", 5);
  game::restoreRestartLevel(*prefs);
  EXPECT_EQ(prefs->getInt("TCurrentLevelM3"), 4);

  // Game type 2 selects no key, so the 9 is written to neither family: T keeps the 4 from the
  // first restore and N still reads 0.
  prefs->setInt("CurrentGame", 2);
  prefs->setInt("RestartLevel", 9);
  game::restoreRestartLevel(*prefs);
  EXPECT_EQ(prefs->getInt("TCurrentLevelM3"), 4);
  EXPECT_EQ(prefs->getInt("NCurrentLevelM3"), 0);
}

TEST(Progress, DailyGrantsByDay) {
  // Coins, medkits and grenades are added to what is stored, as in 10 + 1000 = 1010, while unlocks
  // are set: day 7 turns a stored 5 into 1, not 6. The last row repeats day 5 near the maximum to
  // show that the sum clamps.
  struct Case {
    int day;
    const char* key;
    int32_t before, after;
  } cases[] = {
      {1, "HighScore", 10, 1010}, {2, "UnlockR7", 0, 1},
      {3, "medkits", 1, 6},       {4, "grenade_ammo", 2, 7},
      {5, "HighScore", 0, 5000},  {6, "medkits", 0, 10},
      {7, "UnlockR6", 5, 1},      {5, "HighScore", kMax - 1, kMax},
  };
  for (auto c : cases) {
    auto prefs = ft::Preferences::inMemory();
    prefs->setInt(c.key, c.before);
    EXPECT_TRUE(game::applyDailyGrant(*prefs, c.day));
    EXPECT_EQ(prefs->getInt(c.key), c.after) << "day " << c.day;
  }
  // The days next to the valid 1..7, and a negative one. An empty store afterwards shows that not
  // even a zero was written.
  for (int day : {0, 8, -1}) {
    auto prefs = ft::Preferences::inMemory();
    EXPECT_FALSE(game::applyDailyGrant(*prefs, day));
    EXPECT_TRUE(prefs->entries().empty()) << "day " << day;
  }
}

}  // namespace
