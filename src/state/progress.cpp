/*
 * Applies the progress and reward rules directly to the preferences store and keeps no state of
 * its own. The game type and map choose which level keys are read and written; a pair outside the
 * valid range yields no key, and the level functions then write nothing. Additions go through the
 * saturating helpers.
 */
#include "state/progress.h"

#include "platform/engine/prefs/preferences.h"
#include "state/pref_keys.h"
#include "state/stored_values.h"

namespace game {

bool seedFirstRun(ft::Preferences& prefs) {
  if (prefs.getInt(keys::FirstTime) != 0) return false;
  prefs.setInt(keys::GrenadeAmmo, 2);
  prefs.setInt(keys::Medkits, 2);
  prefs.setFloat(keys::Sensitivity, 1.5f);
  // The marker is written last: a seeding cut off before this line would run again.
  prefs.setInt(keys::FirstTime, 1);
  return true;
}

void topUpMedkits(ft::Preferences& prefs) {
  // 0 becomes 2 and 1 becomes 3, while 2 or more stays as it is.
  if (prefs.getInt(keys::Medkits) <= 1) addToStored(prefs, keys::Medkits, 2);
}

std::optional<std::string> currentLevelToPlayKey(const ft::Preferences& prefs) {
  return keys::levelToPlayKey(prefs.getInt(keys::CurrentGame), prefs.getInt(keys::CurrentMap));
}

std::optional<std::string> currentHighestUnlockedKey(const ft::Preferences& prefs) {
  return keys::highestUnlockedKey(prefs.getInt(keys::CurrentGame), prefs.getInt(keys::CurrentMap));
}

// The game type comes from the caller, but the map is the stored one.
std::optional<int32_t> advanceProgress(ft::Preferences& prefs, int gameType) {
  const int map = prefs.getInt(keys::CurrentMap);
  auto k = keys::levelToPlayKey(gameType, map);
  auto u = keys::highestUnlockedKey(gameType, map);
  if (!k || !u) return std::nullopt;
  const int32_t level = prefs.getInt(*k);
  // At the last index nothing is written: a Normal level of 19 stays 19.
  if (level == keys::lastLevelIndex(gameType)) return std::nullopt;
  const int32_t next = saturatingAdd(level, 1);
  prefs.setInt(*k, next);
  // The unlock mark only rises. Moving from level 4 to 5 lifts a mark of 3 to 5 but leaves a mark
  // of 9 alone.
  if (prefs.getInt(*u) < next) prefs.setInt(*u, next);
  return next;
}

void restoreRestartLevel(ft::Preferences& prefs) {
  if (auto k = currentLevelToPlayKey(prefs)) prefs.setInt(*k, prefs.getInt(keys::RestartLevel));
}

// Granted days are not remembered here: a second call for day 1 adds another 1000, while a second
// call for day 2 just sets "UnlockR7" to 1 again.
bool applyDailyGrant(ft::Preferences& prefs, int day) {
  switch (day) {
    case 1:
      addToStored(prefs, keys::HighScore, 1000);
      return true;
    case 2:
      prefs.setInt(keys::unlockKey(7), 1);
      return true;
    case 3:
      addToStored(prefs, keys::Medkits, 5);
      return true;
    case 4:
      addToStored(prefs, keys::GrenadeAmmo, 5);
      return true;
    case 5:
      addToStored(prefs, keys::HighScore, 5000);
      return true;
    case 6:
      addToStored(prefs, keys::Medkits, 10);
      return true;
    case 7:
      prefs.setInt(keys::unlockKey(6), 1);
      return true;
    default:
      return false;
  }
}

}  // namespace game
