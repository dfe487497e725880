// WeaponBehavior, grenade facet: holding a grenade ready (the pull) and throwing it as a
// GrenadeProjectile, with the inventory's pull, offhand and thrown flags kept in step.
#include <algorithm>

#include "platform/engine/content/template.h"
#include "platform/engine/core/world.h"
#include "platform/engine/physics/rigidbody.h"
#include "platform/fpskit/fps_camera.h"
#include "platform/fpskit/fps_input.h"
#include "platform/fpskit/grenade_projectile.h"
#include "platform/fpskit/inventory.h"
#include "platform/fpskit/weapon_behavior.h"

namespace ft {

// The inventory may already have started the pull (an offhand throw); a pull begun here
// (grenade shown in hand, fire or grenade held) is published so no switch takes the
// grenade away mid-throw.
void WeaponBehavior::beginPull(Inventory* inv) {
  pulling_ = true;
  if (inv && !inv->isPullingGrenade()) inv->setPullingGrenade(true);
}

void WeaponBehavior::updateGrenade() {
  Inventory* inv = inventory();
  const FpsInput* in = input();
  bool held = in && (in->grenadeHold || in->fireHold || in->firePress);
  if (!pulling_ && ammo >= 1 && ((inv && inv->isPullingGrenade()) || held)) beginPull(inv);
  if (pulling_ && !held) throwGrenade();
}

void WeaponBehavior::cancelWeaponPull() {
  shooting = false;
  if (!pulling_) return;
  pulling_ = false;
  // A pull left published would refuse every later switch.
  if (Inventory* inv = inventory()) {
    inv->setPullingGrenade(false);
    inv->setOffhandThrowActive(false);
  }
}

void WeaponBehavior::throwGrenade() {
  if (!grenade) return;
  Inventory* inv = inventory();
  pulling_ = false;
  if (inv) {
    inv->setPullingGrenade(false);
    inv->setOffhandThrowActive(false);
  }
  auto ray = aimRay();
  if (ammo >= 1 && ray) {
    glm::quat rotation = viewCamera()->transform().rotation();
    GameObject* g = nullptr;
    if (const Template* t = grenadeTemplate.tmpl) {
      g = world().instantiate(*t, ray->origin, rotation);
    } else {
      g = &world().createObject("Grenade");
      g->transform().setPositionAndRotation(ray->origin, rotation);
    }
    if (g) {
      if (!g->getComponent<GrenadeProjectile>()) g->addComponent<GrenadeProjectile>();
      if (auto* body = g->getComponent<Rigidbody>()) body->addImpulse(ray->direction * throwForce);
      ammo -= 1;
    }
  }
  if (inv) inv->setGrenadeThrown(true);
}

}  // namespace ft
