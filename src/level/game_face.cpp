/*
 * Gathers the running level's singletons, HUD texts and saved preferences into plain view structs,
 * and can stand in for the scene by sending the player a pickup built on the spot. Each query
 * looks its singleton up afresh, so nothing is cached between calls. An absent singleton comes
 * back as a failure, except in slotCount, which returns 0. Where a HUD text holds a clean number,
 * that number is preferred over the stored one.
 */
#include "level/game_face.h"

#include <string>

#include "level/game_play_manger.h"
#include "level/hud_widgets.h"
#include "level/player.h"
#include "level/spawner_script.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/core/world.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/prefs/preferences.h"
#include "platform/fpskit/weapon_behavior.h"
#include "state/pref_keys.h"
#include "weapons/collect_guns.h"
#include "weapons/player_weapons.h"

namespace game::face {

namespace {

// The level manager of the running level: started, and in a scene that is still loaded
// (a "GamePlay" left for the hub lingers one frame).
GamePlayManger* liveManager() {
  GamePlayManger* gp = GamePlayManger::GP.get();
  if (!gp || !gp->started() || !gp->isActiveAndEnabled()) return nullptr;
  return gp;
}

// Reads a non-negative number off a HUD text, or gives the fallback when the text is empty, too
// long or holds anything but digits: "12" gives 12, while "-5" and "3/10" give the fallback.
int hudNumber(const ft::Handle<ft::Text>& text, int fallback) {
  const std::string s = hud::textOf(text);
  // Nine digits reach at most 999999999, which fits an int, so stoi cannot overflow.
  if (s.empty() || s.size() > 9) return fallback;
  for (char c : s)
    if (c < '0' || c > '9') return fallback;
  return std::stoi(s);
}

// Stored counts are 64-bit; values out of range stick at the int limits instead of wrapping.
int clampToInt(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// A pickup built as a level's own pickups are: a parent holding the tagged pickup (with a
// trigger collider and an audio source) and a second child.
ft::GameObject& makePickup(ft::World& world, const char* tag) {
  ft::GameObject& root = world.createObject("PickupRoot");
  ft::GameObject& pickup = world.createObject("Pickup", &root);
  world.createObject("PickupPart", &root);
  pickup.setTag(tag);
  pickup.setLayer(ft::layers::Pickup);
  pickup.addComponent<ft::AudioSource>();
  auto* box = pickup.addComponent<ft::BoxCollider>();
  box->isTrigger = true;
  box->refresh();
  // The child is returned, not the root, because the child carries the tag and the collider.
  return pickup;
}

}  // namespace

// Both kinds of loss share one word; reasonWord tells them apart.
std::string_view resultWord(Outcome outcome) {
  switch (outcome) {
    case Outcome::Won:
      return "won";
    case Outcome::LostOnTime:
    case Outcome::LostInAction:
      return "lost";
    case Outcome::Playing:
      break;
  }
  return "playing";
}

// Empty while the level is still being played.
std::string_view reasonWord(Outcome outcome) {
  switch (outcome) {
    case Outcome::Won:
      return "cleared";
    case Outcome::LostOnTime:
      return "time ran out";
    case Outcome::LostInAction:
      return "killed in action";
    case Outcome::Playing:
      break;
  }
  return "";
}

// Fails only when there is no live manager; a missing spawner just leaves the wave fields at their
// defaults.
ft::Result<LevelView> level(ft::World& world) {
  GamePlayManger* gp = liveManager();
  if (!gp) return ft::fail("no level is running");
  LevelView v;
  // GC outranks GO, so a level with both flags set reads as won; FailbyTime counts only once GO is
  // set.
  v.outcome = gp->GC   ? Outcome::Won
              : gp->GO ? (gp->FailbyTime ? Outcome::LostOnTime : Outcome::LostInAction)
                       : Outcome::Playing;
  auto& prefs = world.prefs();
  v.gameType = prefs.getInt(keys::CurrentGame);
  v.map = prefs.getInt(keys::CurrentMap);
  v.level = gp->currentLevel;
  v.timeLeft = gp->CurrentLevelTime;
  if (auto w = waves(world)) v.wave = w->wave, v.waves = w->waves;
  v.enemiesLeft = hudNumber(gp->TotalKills, gp->killedEnemies);
  v.kills = gp->PlayerKilledEnemies;
  v.headHits = gp->TotalheadShot;
  // The result screen counts the reward up; read once it stands still.
  v.reward = hudNumber(gp->GC ? gp->RewardText : gp->ORewardText, gp->reward);
  v.medkits = hudNumber(gp->medkitLeft, gp->AvlMedkits);
  v.grenades = hudNumber(gp->granadesLeftText, clampToInt(grenadeStock(prefs)));
  v.health = hud::fillOf(gp->healthbar);
  // Whether the pause screen is showing decides this, not the time scale.
  v.paused = gp->GamePauseScreen && gp->GamePauseScreen->activeInHierarchy();
  return v;
}

ft::Result<WaveView> waves(ft::World&) {
  SpawnerScript* sp = SpawnerScript::sp.get();
  if (!sp) return ft::fail("no wave spawner is running");
  return WaveView{sp->currentWave, static_cast<int>(sp->waves.size())};
}

int slotCount(ft::World&) {
  PlayerWeapons* pw = PlayerWeapons::PW.get();
  return pw ? pw->slotTotal() : 0;
}

// An index is valid from 0 to slotTotal() - 1, and each obstacle has its own message. A weapon the
// player lacks is still a valid result, with owned false.
ft::Result<SlotView> slot(ft::World&, int index) {
  PlayerWeapons* pw = PlayerWeapons::PW.get();
  if (!pw) return ft::fail("no live PlayerWeapons");
  if (index < 0 || index >= pw->slotTotal())
    return ft::fail("slot " + std::to_string(index) + " out of range (" +
                    std::to_string(pw->slotTotal()) + " slots)");
  // weaponOrder is indexed unchecked, so the range check must come first and slotTotal() must not
  // exceed its size.
  ft::GameObject* o = pw->weaponOrder[static_cast<size_t>(index)].get();
  if (!o) return ft::fail("slot " + std::to_string(index) + " holds no object");
  SlotView v;
  v.active = o->activeSelf();
  auto* w = o->getComponent<ft::WeaponBehavior>();
  if (!w) return ft::fail("slot " + std::to_string(index) + " has no weapon behaviour");
  v.owned = w->haveWeapon;
  v.isGun = w->isGun;
  v.grenade = w->grenade;
  v.ammo = w->ammo;
  v.magazine = w->bulletsToReload;
  v.bulletsPerMag = w->bulletsPerMag;
  v.damage = w->damage;
  v.fireRate = w->fireRate;
  v.reloading = w->reloading();
  return v;
}

ft::Result<int> slotInHand(ft::World&) {
  PlayerWeapons* pw = PlayerWeapons::PW.get();
  if (!pw) return ft::fail("no live PlayerWeapons");
  return pw->weaponInHand();
}

int64_t coins(const ft::Preferences& prefs) { return prefs.getInt(keys::HighScore); }
int64_t medkitStock(const ft::Preferences& prefs) { return prefs.getInt(keys::Medkits); }
int64_t grenadeStock(const ft::Preferences& prefs) { return prefs.getInt(keys::GrenadeAmmo); }

int64_t highestUnlocked(const ft::Preferences& prefs, int gameType, int map) {
  // A game type and map without a key count as 0.
  auto key = keys::highestUnlockedKey(gameType, map);
  return key ? prefs.getInt(*key) : 0;
}

bool storeUnlocked(const ft::Preferences& prefs, int index) {
  // Only the exact value 1 means unlocked.
  return prefs.getInt(keys::unlockKey(index)) == 1;
}

// Sends the trigger-enter to the player directly, so nobody has to move onto the pickup. Success
// means the event was sent, not that the player gained anything.
ft::Status pickup(ft::World& world, PickupKind kind, int slotIndex) {
  Player* player = Player::Instance.get();
  // Checked before anything is created, so a failure leaves no stray pickup in the scene.
  if (!player || !player->isActiveAndEnabled())
    return ft::fail("no live Player (the player's pickup trigger)");
  const char* tag = kind == PickupKind::Gun       ? pickup_tags::Gun
                    : kind == PickupKind::Grenade ? pickup_tags::Grenade
                    : kind == PickupKind::Health  ? pickup_tags::Health
                                                  : pickup_tags::Crate;
  ft::GameObject& p = makePickup(world, tag);
  // The slot matters for guns alone, is not range-checked here, and must be set before the event
  // is sent.
  if (kind == PickupKind::Gun) p.addComponent<CollectGuns>()->SwitchGunNumber = slotIndex;
  world.service<ft::Physics>().sendTriggerEnter(player->gameObject(),
                                                *p.getComponent<ft::Collider>());
  return {};
}

}  // namespace game::face
