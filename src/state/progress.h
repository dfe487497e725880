#pragma once
// The store rules that several screens share: first-run seeding (level selection), the medkit
// top-up (the gameplay scene's creation), the progress advance after a completed level, the
// restart restore and the daily reward grants. Plain functions over the preferences store.

#include <cstdint>
#include <optional>
#include <string>

namespace ft {
class Preferences;
}

namespace game {

// "FirstTime" reads 0: grenades 2, medkits 2, sensitivity 1.5, then "FirstTime" = 1.
// Returns whether the seeding ran.
bool seedFirstRun(ft::Preferences& prefs);

// "medkits" <= 1: "medkits" + 2.
void topUpMedkits(ft::Preferences& prefs);

// The level-to-play key and the highest-unlocked key of the stored game type and map; empty
// when "CurrentGame" or "CurrentMap" holds a value outside its range.
std::optional<std::string> currentLevelToPlayKey(const ft::Preferences& prefs);
std::optional<std::string> currentHighestUnlockedKey(const ft::Preferences& prefs);

// The level to play of game type `gameType` moves on by one unless it is at the last index;
// the highest unlocked level follows it. Returns the new level-to-play value when it moved.
std::optional<int32_t> advanceProgress(ft::Preferences& prefs, int gameType);

// The level-to-play key of the stored game type and map = "RestartLevel".
void restoreRestartLevel(ft::Preferences& prefs);

// The grant of daily reward day `day` (1..7); any other day grants nothing. Returns whether
// something was granted.
bool applyDailyGrant(ft::Preferences& prefs, int day);

}  // namespace game
