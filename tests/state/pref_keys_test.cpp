/*
 * Pins the preference key names built from game type and map, the last level index of each type,
 * and sums on stored integers that clamp at the int32 limits. The key checks need no store; the
 * sums run on an in-memory one.
 */
#include "state/pref_keys.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/engine/prefs/preferences.h"
#include "state/stored_values.h"

namespace {

TEST(PrefKeys, LevelFamiliesByGameTypeAndMap) {
  // Maps count from 0 in the call but from 1 in the key: type 1, map 2 gives the T prefix and M3.
  EXPECT_EQ(game::keys::levelToPlayKey(0, 0).value(), "NCurrentLevelM1");
  EXPECT_EQ(game::keys::levelToPlayKey(1, 2).value(), "TCurrentLevelM3");
  EXPECT_EQ(game::keys::highestUnlockedKey(0, 1).value(), "NLockLevelsM2");
  EXPECT_EQ(game::keys::highestUnlockedKey(1, 0).value(), "TLockLevelsM1");
  // Each pair puts one argument just outside its range, 0..1 for the type or 0..2 for the map.
  for (auto [type, map] : {std::pair{2, 0}, {-1, 0}, {0, 3}, {1, -1}}) {
    EXPECT_FALSE(game::keys::levelToPlayKey(type, map)) << type << "," << map;
    EXPECT_FALSE(game::keys::highestUnlockedKey(type, map)) << type << "," << map;
  }
  EXPECT_EQ(game::keys::unlockKey(0), "UnlockR0");
  EXPECT_EQ(game::keys::unlockKey(11), "UnlockR11");
  EXPECT_EQ(game::keys::lastLevelIndex(0), 19);
  EXPECT_EQ(game::keys::lastLevelIndex(1), 24);
}

TEST(StoredValues, SumsSaturateInsteadOfOverflowing) {
  auto prefs = ft::Preferences::inMemory();
  const int32_t max = std::numeric_limits<int32_t>::max();
  prefs->setInt("HighScore", max - 100);
  EXPECT_EQ(game::addToStored(*prefs, "HighScore", 2550), max);
  EXPECT_EQ(prefs->getInt("HighScore"), max);
  prefs->setInt("medkits", std::numeric_limits<int32_t>::min());
  EXPECT_EQ(game::addToStored(*prefs, "medkits", -1), std::numeric_limits<int32_t>::min());
  // The key was never set and reads as 0, so the sum is 1.
  EXPECT_EQ(game::addToStored(*prefs, "grenade_ammo", 1), 1);
}

}  // namespace
