/*
 * Ties each collider to one body in the physics service and registers the collider types' fields
 * with their range checks. body_ holds the body's id, and 0 means there is none. Enabling adds the
 * body, disabling or destroying removes it, and describe() gives the service the shape whenever it
 * makes one.
 */
#include "platform/engine/physics/collider.h"

#include <fmt/format.h>

#include <cmath>
#include <glm/common.hpp>
#include <string>

#include "platform/engine/core/world.h"
#include "platform/engine/core/world_bounds.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/physics/rigidbody.h"
#include "platform/engine/reflect/reflect.h"

namespace ft {

Rigidbody* Collider::attachedRigidbody() const { return gameObject().getComponent<Rigidbody>(); }

// Made ahead with its instance: so is the Bullet side of its body, which its first enable
// (a wave's arrival, a soldier's death for its ragdoll) then only places and adds.
void Collider::prepared() { world().service<Physics>().prepareBody(*this); }

void Collider::onEnable() {
  if (!body_) body_ = world().service<Physics>().addBody(*this);
}

void Collider::onDisable() {
  if (body_) world().service<Physics>().removeBody(body_);
  body_ = 0;
}

// Does nothing after onDisable(), which has already set body_ to 0, so a body is removed once.
void Collider::onDestroy() {
  if (body_) world().service<Physics>().removeBody(body_);
  body_ = 0;
}

// The new body gets a new id, and touches are remembered by id, so a pair that still overlaps
// reports its enter again. Without a body there is nothing to do: the next enable reads the
// current values.
void Collider::refresh() {
  if (!body_) return;
  world().service<Physics>().removeBody(body_);
  body_ = world().service<Physics>().addBody(*this);
}

// Sizes go out unscaled; addBody() passes the object's scale beside the shape.
void BoxCollider::describe(ShapeDesc& s) const {
  s.kind = ShapeKind::Box;
  s.halfExtents = size * 0.5f;
  s.center = center;
}

void SphereCollider::describe(ShapeDesc& s) const {
  s.kind = ShapeKind::Sphere;
  s.radius = radius;
  s.center = center;
}

void CapsuleCollider::describe(ShapeDesc& s) const {
  s.kind = ShapeKind::Capsule;
  s.radius = radius;
  s.height = height;
  s.center = center;
}

namespace {

// "" when every axis is finite and within [low, kWorldBound].
std::string checkExtent(const char* name, glm::vec3 v, float low) {
  for (int i = 0; i < 3; ++i) {
    // NaN compares false with both bounds, so only the isfinite test catches it.
    if (!std::isfinite(v[i]) || v[i] < low || v[i] > kWorldBound) {
      return fmt::format("{} ({}, {}, {}) is outside {}..{} m", name, v.x, v.y, v.z, low,
                         kWorldBound);
    }
  }
  return {};
}

std::string checkLength(const char* name, float v) {
  if (std::isfinite(v) && v >= 0.0f && v <= kWorldBound) return {};
  return fmt::format("{} {} is outside 0..{} m", name, v, kWorldBound);
}

const auto colliderReflection =
    reflect<Collider>("Collider")
        .field("isTrigger", &Collider::isTrigger)
        .field("center", &Collider::center)
        .validate([](Collider& c) { return checkExtent("center", c.center, -kWorldBound); });
const auto boxReflection =
    reflect<BoxCollider>("BoxCollider")
        .base<Collider>()
        .field("size", &BoxCollider::size)
        .validate([](BoxCollider& c) { return checkExtent("size", glm::abs(c.size), 0.0f); });
const auto sphereReflection =
    reflect<SphereCollider>("SphereCollider")
        .base<Collider>()
        .field("radius", &SphereCollider::radius)
        .validate([](SphereCollider& c) { return checkLength("radius", c.radius); });
const auto capsuleReflection = reflect<CapsuleCollider>("CapsuleCollider")
                                   .base<Collider>()
                                   .field("radius", &CapsuleCollider::radius)
                                   .field("height", &CapsuleCollider::height)
                                   .validate([](CapsuleCollider& c) {
                                     std::string e = checkLength("radius", c.radius);
                                     // A bad radius hides a bad height until it is mended. The two
                                     // are not compared; makeShape() turns a capsule with no
                                     // straight part into a sphere.
                                     return e.empty() ? checkLength("height", c.height) : e;
                                   });
}  // namespace

}  // namespace ft
