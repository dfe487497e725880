#include "platform/engine/physics/collider.h"

#include "platform/engine/core/world.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/physics/rigidbody.h"
#include "platform/engine/reflect/reflect.h"

namespace ft {

Rigidbody* Collider::attachedRigidbody() const { return gameObject().getComponent<Rigidbody>(); }

void Collider::onEnable() {
  if (!body_) body_ = world().service<Physics>().addBody(*this);
}

void Collider::onDisable() {
  if (body_) world().service<Physics>().removeBody(body_);
  body_ = 0;
}

void Collider::onDestroy() {
  if (body_) world().service<Physics>().removeBody(body_);
  body_ = 0;
}

void Collider::refresh() {
  if (!body_) return;
  world().service<Physics>().removeBody(body_);
  body_ = world().service<Physics>().addBody(*this);
}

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
const auto colliderReflection = reflect<Collider>("Collider")
                                    .field("isTrigger", &Collider::isTrigger)
                                    .field("center", &Collider::center);
const auto boxReflection =
    reflect<BoxCollider>("BoxCollider").base<Collider>().field("size", &BoxCollider::size);
const auto sphereReflection = reflect<SphereCollider>("SphereCollider")
                                  .base<Collider>()
                                  .field("radius", &SphereCollider::radius);
const auto capsuleReflection = reflect<CapsuleCollider>("CapsuleCollider")
                                   .base<Collider>()
                                   .field("radius", &CapsuleCollider::radius)
                                   .field("height", &CapsuleCollider::height);
}  // namespace

}  // namespace ft
