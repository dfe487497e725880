#pragma once
// Every preference key the game reads or writes, in one place. Screens and the level talk
// to each other through these keys only; no key string is typed anywhere else.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game::keys {

// Progress.
inline constexpr std::string_view CurrentGame = "CurrentGame";  // 0 Normal, 1 Team Death Match
inline constexpr std::string_view CurrentMap = "CurrentMap";    // 0..2
inline constexpr std::string_view RestartLevel = "RestartLevel";

// Economy and inventory.
inline constexpr std::string_view HighScore = "HighScore";  // the coin balance
inline constexpr std::string_view GrenadeAmmo = "grenade_ammo";
inline constexpr std::string_view Medkits = "medkits";

// Settings.
inline constexpr std::string_view Sensitivity = "Sensitivity";  // float
inline constexpr std::string_view AutoAim = "AutoAim";
inline constexpr std::string_view AutoAssist = "AutoAssist";
inline constexpr std::string_view Sound = "sound";  // 1 muted

// Markers.
inline constexpr std::string_view FirstTime = "FirstTime";
inline constexpr std::string_view CurrentCar = "CurrentCar";

inline constexpr int kNormal = 0;
inline constexpr int kTeamDeathMatch = 1;
inline constexpr int kMaps = 3;

// The last level index the progress advance reaches: 19 for Normal, 24 for Team Death Match.
inline constexpr int lastLevelIndex(int gameType) { return gameType == kTeamDeathMatch ? 24 : 19; }

// "NCurrentLevelM1" .. "TCurrentLevelM3": the level to play for a game type and map index.
// Empty for a game type other than 0/1 or a map outside 0..2 (no key is selected then).
std::optional<std::string> levelToPlayKey(int gameType, int map);
// "NLockLevelsM1" .. "TLockLevelsM3": the highest unlocked level.
std::optional<std::string> highestUnlockedKey(int gameType, int map);
// "UnlockR" + decimal index: unlock flag of store entry (and gun) `index`.
std::string unlockKey(int index);

}  // namespace game::keys
