/*
 * Runs a grenade from its start to its blast. The fuse is timed on the game clock, and either its
 * end or a direct call sets off the explosion. The blast first collects its targets with their
 * damage, then hits them, then spawns the effect and destroys the grenade. The exploded flag makes
 * all this happen once.
 */
#include "platform/fpskit/grenade_projectile.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/engine/content/template.h"
#include "platform/engine/core/damageable.h"
#include "platform/engine/core/world.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/reflect/reflect.h"

namespace ft {

namespace {
// Summed frame times can land a hair under the fuse length; this margin keeps rounding from
// costing one more frame.
constexpr double kTimeEpsilon = 1e-9;
constexpr uint32_t kEveryLayer = ~0u;
}  // namespace

void GrenadeProjectile::start() { thrownAt_ = world().time().time; }

void GrenadeProjectile::update() {
  if (!exploded && world().time().time - thrownAt_ + kTimeEpsilon >= fuse) explode();
}

void GrenadeProjectile::explode() {
  if (exploded) return;
  // Set before any damage is dealt, so a call that comes back here from a target's damage handling
  // returns at once.
  exploded = true;
  glm::vec3 centre = transform().position();

  // Each damageable once, however many of its colliders the blast touches. Damage can
  // destroy what it hits, so targets are held by handle and checked before each hit.
  std::vector<std::pair<Handle<Component>, float>> targets;
  // Raw pointers are enough here: they are only compared while collecting, before any damage is
  // dealt.
  std::vector<const Damageable*> seen;
  for (Collider* c : world().service<Physics>().overlapSphere(centre, radius, kEveryLayer)) {
    auto* target = c->gameObject().getComponentInParent<Damageable>();
    // The handle needs a Component, so the interface is cast across; a collider without a
    // Damageable gives null and is skipped.
    auto* component = dynamic_cast<Component*>(target);
    if (!component || std::find(seen.begin(), seen.end(), target) != seen.end()) continue;
    seen.push_back(target);
    float along =
        radius > 0.0f ? glm::distance(component->transform().position(), centre) / radius : 0.0f;
    // With the defaults, a target 3 m away has along 0.5 and share 0.625, so it takes 156.25.
    // Distance is measured to the target's own position, which can lie beyond the radius though
    // its collider is touched; the clamp then holds the share at 0.25, or 62.5.
    float share = 1.0f - (1.0f - edgeDamage) * std::clamp(along, 0.0f, 1.0f);
    targets.emplace_back(component, damage * share);
  }
  for (auto& [handle, amount] : targets)
    if (auto* target = dynamic_cast<Damageable*>(handle.get())) target->applyDamage(amount);

  if (const Template* effect = explosionEffect.tmpl)
    world().instantiate(*effect, centre, transform().rotation());
  world().destroy(gameObject());
}

namespace {
const auto grenadeProjectileReflection =
    ft::reflect<GrenadeProjectile>("GrenadeProjectile")
        .field("fuse", &GrenadeProjectile::fuse)
        .field("radius", &GrenadeProjectile::radius)
        .field("damage", &GrenadeProjectile::damage)
        .field("edgeDamage", &GrenadeProjectile::edgeDamage)
        .field("exploded", &GrenadeProjectile::exploded)
        .field("explosionEffect", &GrenadeProjectile::explosionEffect)
        .op("explode", &GrenadeProjectile::explode);
}  // namespace

}  // namespace ft
