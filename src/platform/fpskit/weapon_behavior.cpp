/*
 * Runs one weapon's frame-by-frame state: readying, sprint changes, the trigger and reloading.
 * update() reads the player's input and passes it to fire() and startReload(), each of which makes
 * its own checks, so other callers can use them freely. The player, its input and its movement are
 * all reached through the view camera, while the inventory decides whether this weapon is in hand.
 * Reloading spans frames as a routine, with reloading_ marking its course; lateUpdate() then runs
 * the aim readout, which can fire too.
 */
#include "platform/fpskit/weapon_behavior.h"

#include <algorithm>

#include "platform/engine/core/world.h"
#include "platform/engine/reflect/reflect.h"
#include "platform/fpskit/fps_camera.h"
#include "platform/fpskit/fps_input.h"
#include "platform/fpskit/fps_movement.h"
#include "platform/fpskit/game_hooks.h"
#include "platform/fpskit/inventory.h"
#include "platform/fpskit/iron_sights.h"
#include "platform/fpskit/kit_rig.h"
#include "platform/fpskit/player_controller.h"

namespace ft {

FpsCamera* WeaponBehavior::viewCamera() const { return rig_.camera(world(), gameObject()); }

GameObject* WeaponBehavior::playerObject() const {
  // controller(), input() and movement() build on this, so without a view camera, or a camera
  // without a player, they all give null and callers must allow for it.
  FpsCamera* cam = viewCamera();
  return cam ? cam->player() : nullptr;
}

PlayerController* WeaponBehavior::controller() const {
  GameObject* p = playerObject();
  return p ? p->getComponent<PlayerController>() : nullptr;
}

FpsInput* WeaponBehavior::input() const {
  GameObject* p = playerObject();
  return p ? p->getComponent<FpsInput>() : nullptr;
}

FpsMovement* WeaponBehavior::movement() const {
  GameObject* p = playerObject();
  return p ? p->getComponent<FpsMovement>() : nullptr;
}

IronSights* WeaponBehavior::ironSights() const {
  FpsCamera* cam = viewCamera();
  if (!cam) return nullptr;
  // Sights anywhere below the player come first, inactive ones included; the camera's own object
  // is the fallback, also when the camera names no player.
  if (GameObject* p = cam->player())
    if (auto* is = p->getComponentInChildren<IronSights>(true)) return is;
  return cam->getComponent<IronSights>();
}

Inventory* WeaponBehavior::inventory() const { return rig_.inventory(world(), gameObject()); }

// Without an inventory (a bare rig) the active weapon counts as the one in hand. During a
// switch the outgoing weapon stays active for a moment but is no longer in hand.
bool WeaponBehavior::inHand() const {
  const Inventory* inv = inventory();
  return !inv || inv->weaponBehaviorInHand() == this;
}

void WeaponBehavior::start() {
  if (GameObject* flash = muzzleFlash.get()) flash->setActive(false);
}

// Must run each time the weapon is taken up again, since flags left from its last use would
// otherwise block firing, reloading or a new grenade pull.
void WeaponBehavior::initialize() {
  shooting = false;
  pulling_ = false;
  reloading_ = false;
  aimRestTime = 0.0f;
  // Back from an offhand throw: the flag has done its work once the weapon is readied.
  offhandThrow = false;
  const FpsMovement* mv = movement();
  // Takes the present sprint state as the starting point, so a weapon drawn while already running
  // does not report a sprint switch on its first update.
  wasRunning_ = mv && mv->sprintActive;
  if (GameObject* flash = muzzleFlash.get()) flash->setActive(false);
  if (useLight) {
    if (Light* light = spot.get()) light->setEnabled(true);
    if (Light* light = point.get()) light->setEnabled(true);
    if (GameObject* cone = lightConeMesh.get()) cone->setActive(true);
  }
}

void WeaponBehavior::update() {
  double now = world().time().time;
  // Stands before the in-hand test so that a flash lit just before a switch still goes out while
  // the outgoing weapon is active.
  if (GameObject* flash = muzzleFlash.get(); flash && flash->activeSelf() && now >= muzzleOffAt_)
    flash->setActive(false);
  if (!inHand()) return;
  if (const PlayerController* pc = controller(); pc && pc->dead) {
    shooting = false;
    return;
  }
  updateSprint();
  // Grenades leave here, so the trigger, reload and shooting logic below deals with guns only.
  if (grenade) {
    updateGrenade();
    return;
  }
  const FpsInput* in = input();
  // A held trigger asks for a shot every frame; canShoot() turns down the ones that come before
  // fireRate has passed.
  bool trigger = in && (in->fireHold || in->firePress);
  if (in && in->reloadPress) startReload();
  if (trigger) fire();
  // An emptied magazine reloads without a key press as long as reserve rounds remain.
  if (bulletsPerMag > 0 && bulletsToReload <= 0 && ammo > 0 && !reloading_) startReload();
  // The flag outlasts a short press: with a fireRate of 0.12, a shot at 10.00 s keeps it true
  // until 10.12 s. lastShotTime_ starts far in the past, so a new weapon does not count as having
  // just fired.
  shooting = (trigger && bulletsPerMag > 0) || now - lastShotTime_ < fireRate;
}

// Being in the late step, the readout looks along the view after this frame's look input has been
// applied.
void WeaponBehavior::lateUpdate() { aimReadout(); }

// A change between running and not running lowers or raises the gun; the inventory holds
// its input for a moment while that happens.
void WeaponBehavior::updateSprint() {
  const FpsMovement* mv = movement();
  bool running = mv && mv->sprintActive;
  sprint = running;
  // Only the frame of the change goes on. Marking the switch on every running frame would keep
  // renewing the time the inventory is given.
  if (running == wasRunning_) return;
  wasRunning_ = running;
  sprintAnim = running;
  if (Inventory* inv = inventory()) inv->markSprintSwitch(world().time().time);
}

void WeaponBehavior::startReload() {
  // Refuses slots without a magazine, an empty reserve and a full magazine; the reloading_ test
  // keeps a second key press from starting the wait over.
  if (grenade || bulletsPerMag <= 0 || reloading_ || ammo <= 0 || bulletsToReload >= bulletsPerMag)
    return;
  if (const PlayerController* pc = controller(); pc && pc->dead) return;
  if (const Inventory* inv = inventory(); inv && inv->isSwitching()) return;
  startRoutine("Reload", reloadRoutine());
}

// Clears the reloading flag however the reload routine ends. A type with linkage, not one
// local to the routine: the coroutine frame holds it, and a frame may not hold types without
// linkage where several sources compile as one (-Wsubobject-linkage).
struct ReloadingFlagReset {
  // Refers to the weapon's own member, so that member must still exist when the coroutine frame is
  // destroyed.
  bool& flag;
  ~ReloadingFlagReset() { flag = false; }
};

Routine WeaponBehavior::reloadRoutine() {
  // Also cleared when the routine is stopped by name (a weapon switch) or dies with the
  // weapon, so a cut-short reload never leaves the weapon thinking it is reloading.
  ReloadingFlagReset running{reloading_};
  reloading_ = true;
  shooting = false;
  if (IronSights* is = ironSights()) is->reloading = true;
  if (Animator* a = weaponAnimator.get()) a->setTrigger("Reload");
  if (auto& hooks = world().service<FpsGameHooks>(); hooks.reloadStarted) hooks.reloadStarted();
  // Rounds move only after this wait, so a reload stopped midway leaves both counts untouched.
  co_await waitSeconds(reloadTime);
  // Worked out from the counts as they stand after the wait. With 12 of 30 rounds loaded and 10 in
  // reserve, 18 are missing but n is 10, leaving 22 loaded and 0 in reserve. The inner max keeps
  // the upper bound from falling below 0, which std::clamp requires.
  int n = std::clamp(bulletsPerMag - bulletsToReload, 0, std::max(ammo, 0));
  bulletsToReload += n;
  ammo -= n;
  bulletsReloaded = n;
  // Looked up afresh, because the sights found before the wait may be gone by now.
  if (IronSights* is = ironSights()) is->reloading = false;
}

namespace {
// Registered during static initialisation. Each name is a separate string, so renaming a member
// here does not rename the field for those who look it up by name.
const auto weaponBehaviorReflection =
    ft::reflect<WeaponBehavior>("WeaponBehavior")
        .field("haveWeapon", &WeaponBehavior::haveWeapon)
        .field("cycleSelect", &WeaponBehavior::cycleSelect)
        .field("droppable", &WeaponBehavior::droppable)
        .field("addsToTotalWeaps", &WeaponBehavior::addsToTotalWeaps)
        .field("dropWillDupe", &WeaponBehavior::dropWillDupe)
        .field("isGun", &WeaponBehavior::isGun)
        .field("weaponNumber", &WeaponBehavior::weaponNumber)
        .field("ammo", &WeaponBehavior::ammo)
        .field("maxAmmo", &WeaponBehavior::maxAmmo)
        .field("bulletsToReload", &WeaponBehavior::bulletsToReload)
        .field("bulletsPerMag", &WeaponBehavior::bulletsPerMag)
        .field("bulletsReloaded", &WeaponBehavior::bulletsReloaded)
        .field("useLight", &WeaponBehavior::useLight)
        .field("lightConeMesh", &WeaponBehavior::lightConeMesh)
        .field("spot", &WeaponBehavior::spot)
        .field("point", &WeaponBehavior::point)
        .field("verticalWeapon", &WeaponBehavior::verticalWeapon)
        .field("offhandThrow", &WeaponBehavior::offhandThrow)
        .field("sprintAnim", &WeaponBehavior::sprintAnim)
        .field("sprint", &WeaponBehavior::sprint)
        .field("shooting", &WeaponBehavior::shooting)
        .field("targetGunAngles", &WeaponBehavior::targetGunAngles)
        .field("muzzleFlash", &WeaponBehavior::muzzleFlash)
        .field("weaponDropObj", &WeaponBehavior::weaponDropObj)
        .field("gunDetails", &WeaponBehavior::gunDetails)
        .field("weaponAnimator", &WeaponBehavior::weaponAnimator)
        .field("cameraAnimator", &WeaponBehavior::cameraAnimator)
        .field("damage", &WeaponBehavior::damage)
        .field("fireRate", &WeaponBehavior::fireRate)
        .field("range", &WeaponBehavior::range)
        .field("reloadTime", &WeaponBehavior::reloadTime)
        .field("spread", &WeaponBehavior::spread)
        .field("muzzleFlashTime", &WeaponBehavior::muzzleFlashTime)
        .field("shotsFired", &WeaponBehavior::shotsFired)
        .field("bulletMark", &WeaponBehavior::bulletMark)
        .field("markScale", &WeaponBehavior::markScale)
        .field("markLifetime", &WeaponBehavior::markLifetime)
        .field("grenade", &WeaponBehavior::grenade)
        .field("grenadeTemplate", &WeaponBehavior::grenadeTemplate)
        .field("throwForce", &WeaponBehavior::throwForce)
        .field("crosshair", &WeaponBehavior::crosshair)
        .field("enemyHitText", &WeaponBehavior::enemyHitText)
        .field("aimRestTime", &WeaponBehavior::aimRestTime)
        .field("enemyHitReadout", &WeaponBehavior::enemyHitReadout)
        .field("crosshairRed", &WeaponBehavior::crosshairRed)
        .op("initialize", &WeaponBehavior::initialize)
        .op("fire", &WeaponBehavior::fire)
        .op("startReload", &WeaponBehavior::startReload)
        .op("cancelWeaponPull", &WeaponBehavior::cancelWeaponPull)
        .op("throwGrenade", &WeaponBehavior::throwGrenade);
}  // namespace

}  // namespace ft
