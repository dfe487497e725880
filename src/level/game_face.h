#pragma once
// The game's typed face for the app (the bot, `fireteam play`, the scenario runner's game
// actions): what a running level shows, the inventory slots, the coin balance, and the few
// actions that can fail, each returning ft::Result. Reflection by name is for scenario authors.

#include <cstdint>
#include <string_view>

#include "platform/engine/core/result.h"

namespace ft {
class Preferences;
class World;
}  // namespace ft

namespace game::face {

enum class Outcome { Playing, Won, LostOnTime, LostInAction };

// The words the app prints and writes for an outcome, defined once: the result ("won",
// "lost", "playing") and its reason ("cleared", "time ran out", "killed in action").
std::string_view resultWord(Outcome outcome);
std::string_view reasonWord(Outcome outcome);

// What the level's HUD shows, read while a level runs (or its result screen is up).
struct LevelView {
  Outcome outcome = Outcome::Playing;
  int gameType = 0;  // 0 Normal, 1 Team Death Match
  int map = 0;       // 0..2
  int level = 0;     // level index (shown as level + 1)
  float timeLeft = 0;
  int wave = 0;         // waves started so far
  int waves = 0;        // waves of the level
  int enemiesLeft = 0;  // the HUD's count of enemies still to kill
  int kills = 0;
  int headHits = 0;
  int reward = 0;  // the coins the level paid (after it ended)
  int medkits = 0;
  int grenades = 0;
  float health = 0;  // the health bar, 0..1
  bool paused = false;
};

// Fails when no level manager has started (in the hub, between scenes).
ft::Result<LevelView> level(ft::World& world);

struct WaveView {
  int wave = 0;   // waves started so far
  int waves = 0;  // waves of the level
  bool finished() const { return wave >= waves; }
};
// The running level's wave spawner; fails when there is none.
ft::Result<WaveView> waves(ft::World& world);

struct SlotView {
  bool active = false;  // the slot's object is active (in hand)
  bool owned = false;
  bool isGun = false;
  bool grenade = false;
  int ammo = 0;      // reserve rounds (grenades: the grenades left)
  int magazine = 0;  // rounds in the magazine
  int bulletsPerMag = 0;
  float damage = 0;
  float fireRate = 0;  // seconds between shots
  bool reloading = false;
};

int slotCount(ft::World& world);
// Fails when there is no live inventory or the slot is out of range or empty.
ft::Result<SlotView> slot(ft::World& world, int index);
// The slot in hand; fails without a live inventory.
ft::Result<int> slotInHand(ft::World& world);

// The coin balance and stock, through the key table.
int64_t coins(const ft::Preferences& prefs);
int64_t medkitStock(const ft::Preferences& prefs);
int64_t grenadeStock(const ft::Preferences& prefs);
// The highest unlocked level index of a game type and map (0 when none is stored).
int64_t highestUnlocked(const ft::Preferences& prefs, int gameType, int map);
// Whether store entry `index` is unlocked.
bool storeUnlocked(const ft::Preferences& prefs, int index);

enum class PickupKind { Gun, Grenade, Health, Crate };
// Hands the player a pickup the way a level's own pickup does, through its trigger.
ft::Status pickup(ft::World& world, PickupKind kind, int slot);

}  // namespace game::face
