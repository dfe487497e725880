/*
 * Turns a touch into weapon ownership. Both contact callbacks wait out the arming time, then hand
 * the touching object to pickUp, which does not check that time itself when called directly.
 * pickUp makes all its refusals before it changes anything, so a refused touch leaves the pickup
 * ready for the next one.
 */
#include "platform/fpskit/weapon_pickup.h"

#include <algorithm>

#include "platform/engine/core/world.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/reflect/reflect.h"
#include "platform/fpskit/fps_camera.h"
#include "platform/fpskit/inventory.h"
#include "platform/fpskit/kit_rig.h"
#include "platform/fpskit/player_controller.h"
#include "platform/fpskit/weapon_behavior.h"

namespace ft {

void WeaponPickup::start() { armedAt_ = world().time().time + armDelay; }

void WeaponPickup::onTriggerEnter(Collider& other) {
  if (world().time().time < armedAt_) return;
  pickUp(other.gameObject());
}

void WeaponPickup::onCollisionEnter(const Collision& collision) {
  if (world().time().time < armedAt_ || !collision.gameObject) return;
  pickUp(*collision.gameObject);
}

bool WeaponPickup::pickUp(GameObject& playerPart) {
  if (taken_) return false;
  // Only the player's own rig takes weapons; soldiers walking over the pickup do not.
  FpsCamera* cam = kit::findViewCamera(world(), playerPart);
  GameObject* player = cam ? cam->player() : nullptr;
  if (!player || !kit::isWithin(playerPart, *player)) return false;
  if (const auto* pc = player->getComponent<PlayerController>(); pc && pc->dead) return false;
  Inventory* inv = kit::findInventory(world(), playerPart, cam);
  if (!inv || slot < 0 || slot >= inv->slotCount()) return false;
  WeaponBehavior* w = inv->weaponBehaviorInSlot(slot);
  if (!w) return false;

  // Stays set even when removeOnPickup is false, so a pickup left in the level gives its weapon
  // only once.
  taken_ = true;
  w->haveWeapon = true;
  // With 20 rounds, a maximum of 30 and 15 in the pickup, the inner min gives 30. The outer max
  // protects a weapon already above its maximum: 40 rounds stay 40 instead of dropping to 30.
  if (ammo > 0) w->ammo = std::max(w->ammo, std::min(w->maxAmmo, w->ammo + ammo));
  inv->recountWeapons();
  inv->selectSlot(slot);
  if (removeOnPickup) world().destroy(gameObject());
  return true;
}

namespace {
const auto weaponPickupReflection = ft::reflect<WeaponPickup>("WeaponPickup")
                                        .field("slot", &WeaponPickup::slot)
                                        .field("ammo", &WeaponPickup::ammo)
                                        .field("removeOnPickup", &WeaponPickup::removeOnPickup)
                                        .field("armDelay", &WeaponPickup::armDelay);
}  // namespace

}  // namespace ft
