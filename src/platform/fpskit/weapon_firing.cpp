// WeaponBehavior, firing facet: the aim ray, shots with their damage, bullet marks and hen
// hits, and the aim readout of the late frame step.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/content/template.h"
#include "platform/engine/core/damageable.h"
#include "platform/engine/core/world.h"
#include "platform/engine/math/math3d.h"
#include "platform/engine/physics/physics.h"
#include "platform/fpskit/fps_camera.h"
#include "platform/fpskit/fps_movement.h"
#include "platform/fpskit/game_hooks.h"
#include "platform/fpskit/inventory.h"
#include "platform/fpskit/kit_rig.h"
#include "platform/fpskit/player_controller.h"
#include "platform/fpskit/weapon_behavior.h"
#include "platform/npcai/ai_health.h"

namespace ft {

namespace {

constexpr float kRayStartShare = 0.9f;  // of the player–camera distance
constexpr float kReadoutDelay = 0.01f;  // seconds on an enemy before the readout shows
constexpr float kMarkLift = 0.005f;     // keeps a mark just off its surface
// Marks gather on the surfaces a fight hits: room for a few volleys at once, made when a
// surface's child list is full, so marks come and go there without growing it step by step.
constexpr size_t kBulletMarkRoom = 32;
// Lets a shot through when the elapsed time equals fireRate but the subtraction of two large times
// comes out a hair short.
constexpr double kTimeEpsilon = 1e-9;
const glm::vec4 kCrosshairWhite{1.0f, 1.0f, 1.0f, 1.0f};
const glm::vec4 kCrosshairRed{1.0f, 0.0f, 0.0f, 1.0f};

// The "##" pattern: the nearest whole number (halves away from zero), nothing for 0.
std::string wholePercent(float p) {
  // 37.5 gives "38", while 0.4 rounds to 0 and gives an empty string.
  double r = std::round(static_cast<double>(p));
  if (r == 0.0) return {};
  return std::to_string(static_cast<long long>(r));
}

GameObject* henOf(GameObject& hit) {
  // Starts at the struck object and climbs, so a hit on any part of a hen finds the tagged object
  // above it.
  for (GameObject* o = &hit; o; o = o->parent())
    if (o->compareTag("hen")) return o;
  return nullptr;
}

AiHealth* soldierHealth(GameObject& hitBox, GameObject& root) {
  // The health nearest above the hit box is preferred; the search down from the root covers rigs
  // that keep it on another branch, inactive objects included.
  if (auto* h = hitBox.getComponentInParent<AiHealth>()) return h;
  return root.getComponentInChildren<AiHealth>(true);
}

}  // namespace

std::optional<WeaponBehavior::AimRay> WeaponBehavior::aimRay() const {
  const FpsCamera* cam = viewCamera();
  if (!cam) return std::nullopt;
  glm::vec3 c = cam->transform().position();
  glm::vec3 f = cam->transform().forward();
  const GameObject* player = cam->player();
  // With the camera 2 units from the player the ray starts 1.8 units ahead of the camera, so
  // things in most of the gap between them are not hit. The range counts from that start, so 200
  // reaches 201.8 from the camera. Without a player the ray starts at the camera.
  float d = player ? glm::distance(player->transform().position(), c) : 0.0f;
  return AimRay{c + f * (kRayStartShare * d), f, range};
}

std::optional<RaycastHit> WeaponBehavior::castAimRay() const {
  auto ray = aimRay();
  if (!ray) return std::nullopt;
  // Uses the same ray, layers and ignored object as hitScan(), so the readout and a shot without
  // spread meet the same collider.
  return kit::raycastPast(world().service<Physics>(), ray->origin, ray->direction, ray->range,
                          layers::kDefaultRaycastLayers, playerObject());
}

bool WeaponBehavior::canShoot() const {
  // Every condition for a gun shot is gathered here, so the trigger, auto-fire and outside calls
  // to fire() obey the same limits.
  if (grenade || bulletsPerMag <= 0 || bulletsToReload <= 0 || reloading_) return false;
  if (!gameObject().activeInHierarchy() || !inHand()) return false;
  if (const PlayerController* pc = controller(); pc && pc->dead) return false;
  if (const Inventory* inv = inventory(); inv && inv->isSwitching()) return false;
  if (const FpsMovement* mv = movement(); mv && (mv->sprintActive || mv->hideWeapon)) return false;
  return world().time().time - lastShotTime_ + kTimeEpsilon >= fireRate;
}

bool WeaponBehavior::fire() {
  if (grenade) {
    Inventory* inv = inventory();
    // A pull already under way is not started again, and at least one grenade must be left.
    if (pulling_ || ammo < 1 || !inHand() || (inv && inv->isSwitching())) return false;
    beginPull(inv);
    return true;
  }
  if (!canShoot()) return false;
  shoot();
  return true;
}

void WeaponBehavior::shoot() {
  double now = world().time().time;
  // Time and round are spent before the ray is known, so a shot without a view camera still uses
  // ammunition and starts the wait for the next one.
  lastShotTime_ = now;
  bulletsToReload -= 1;
  shotsFired += 1;
  shooting = true;
  if (GameObject* flash = muzzleFlash.get()) {
    flash->setActive(true);
    muzzleOffAt_ = now + muzzleFlashTime;
  }
  if (Animator* a = weaponAnimator.get()) a->setTrigger("Fire");

  auto ray = aimRay();
  if (!ray) return;
  if (spread > 0.0f) {
    Random& rng = world().random();
    // The two offsets are drawn separately, so a spread of 2 covers a square of -2 to 2 degrees
    // each way, with corners about 2.8 degrees off.
    float pitchOff = rng.range(-spread, spread);
    float yawOff = rng.range(-spread, spread);
    // The camera needs no null test here, because aimRay() returns a value only when there is one.
    glm::quat view = viewCamera()->transform().rotation();
    // The offset turns the forward axis first and the view rotation then carries it into the
    // world, so the spread stays centred on the view at any angle.
    ray->direction =
        glm::normalize(view * (math::euler({pitchOff, yawOff, 0.0f}) * math::kForward));
  }
  hitScan(*ray);
}

void WeaponBehavior::hitScan(const AimRay& ray) {
  auto hit = kit::raycastPast(world().service<Physics>(), ray.origin, ray.direction, ray.range,
                              layers::kDefaultRaycastLayers, playerObject());
  if (!hit) return;
  GameObject& object = hit->object();
  auto& hooks = world().service<FpsGameHooks>();
  // Hens are settled before anything else: the hook hears of the hit, and neither damage nor a
  // mark follows.
  if (GameObject* hen = henOf(object)) {
    if (hooks.henHit) hooks.henHit(*hen);
    return;
  }
  // Read before the damage is dealt, since that call may alter the struck object.
  bool hitBox = object.compareTag("HitBox");
  // The search climbs from the struck collider, so a hit box on a limb passes its damage to the
  // body that owns it.
  if (auto* target = object.getComponentInParent<Damageable>()) target->applyDamage(damage);
  if (!hitBox) placeBulletMark(*hit);
}

void WeaponBehavior::placeBulletMark(const RaycastHit& hit) {
  GameObject& surface = hit.object();
  // The surface may have been destroyed by the damage just dealt; marks go on what is left.
  if (surface.destroying()) return;
  // The mark becomes a child of the surface and so moves with it; the small lift along the normal
  // keeps the two from flickering through each other.
  glm::vec3 position = hit.point + hit.normal * kMarkLift;
  glm::quat rotation = math::lookRotation(hit.normal);
  GameObject* mark = nullptr;
  if (surface.children().size() == surface.children().capacity())
    surface.reserveChildren(kBulletMarkRoom);
  if (const Template* t = bulletMark.tmpl) {
    mark = world().instantiate(*t, position, rotation, &surface);
  } else {
    mark = &world().createObject("BulletMark", &surface);
    mark->transform().setPositionAndRotation(position, rotation);
  }
  if (!mark) return;
  // The scale is local, so a scaled surface also scales its marks.
  mark->transform().setLocalScale(markScale);
  // A lifetime of 0 or less leaves the mark in place until its surface goes.
  if (markLifetime > 0.0f) world().destroy(*mark, markLifetime);
  auto& hooks = world().service<FpsGameHooks>();
  if (hooks.bulletMarkPlaced) hooks.bulletMarkPlaced(*mark, hit.root());
}

void WeaponBehavior::aimReadout() {
  if (!inHand()) return;
  auto hit = castAimRay();
  if (!hit) return;
  GameObject& object = hit->object();
  GameObject& root = hit->root();
  // Both tags are needed: a hit box under a root not tagged Enemy clears the readout just as
  // scenery does.
  if (!object.compareTag("HitBox") || !root.compareTag("Enemy")) {
    crosshairRed = false;
    enemyHitReadout.clear();
    aimRestTime = 0.0f;
    showReadout();
    return;
  }
  auto& hooks = world().service<FpsGameHooks>();
  // Comes before the delay test, so auto-assist hears of the enemy from the first frame of aiming.
  if (hooks.autoAssistOn && hooks.autoAssistOn() && hooks.reportAimedEnemy)
    hooks.reportAimedEnemy(root);
  // At 0.005 s a frame the sum reads 0.005, 0.010, 0.015, and the readout appears on the third
  // frame. Moving straight from one enemy to another keeps the sum.
  aimRestTime += world().time().deltaTime;
  if (aimRestTime <= kReadoutDelay) return;
  const AiHealth* health = soldierHealth(object, root);
  if (!health) return;
  float p = health->health / AiHealth::kFullHealth * 100.0f;
  if (p < 0.0f) {
    enemyHitReadout.clear();
    showReadout();
    return;
  }
  enemyHitReadout = "HP: " + wholePercent(p) + "%";
  crosshairRed = true;
  showReadout();
  // Asks on every frame the enemy stays in the ray; the checks in fire() hold the shots to the
  // weapon's rate.
  if (const PlayerController* pc = controller(); pc && pc->autoFire) fire();
}

void WeaponBehavior::showReadout() {
  const PlayerController* pc = controller();
  Image* image = crosshair.get();
  // Image and text fall back separately, so a weapon may bring its own crosshair and still share
  // the player's text.
  if (!image && pc) image = pc->crosshair.get();
  Text* text = enemyHitText.get();
  if (!text && pc) text = pc->enemyHitText.get();
  if (image) image->color = crosshairRed ? kCrosshairRed : kCrosshairWhite;
  if (text) text->text = enemyHitReadout;
}

}  // namespace ft
