/*
 * Builds the preference keys that depend on a game type, a map or a store index. The two level
 * keys differ only in the family text handed to familyKey().
 */
#include "state/pref_keys.h"

namespace game::keys {

namespace {
// Maps are counted from 0 but written from 1: type 1, map 2 and "LockLevelsM" give
// "TLockLevelsM3".
std::optional<std::string> familyKey(int gameType, int map, std::string_view family) {
  if ((gameType != kNormal && gameType != kTeamDeathMatch) || map < 0 || map >= kMaps)
    return std::nullopt;
  std::string key(1, gameType == kNormal ? 'N' : 'T');
  key += family;
  key += std::to_string(map + 1);
  return key;
}
}  // namespace

std::optional<std::string> levelToPlayKey(int gameType, int map) {
  return familyKey(gameType, map, "CurrentLevelM");
}

std::optional<std::string> highestUnlockedKey(int gameType, int map) {
  return familyKey(gameType, map, "LockLevelsM");
}

std::string unlockKey(int index) { return "UnlockR" + std::to_string(index); }

}  // namespace game::keys
