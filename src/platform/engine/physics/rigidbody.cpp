#include "platform/engine/physics/rigidbody.h"

#include "platform/engine/core/world.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/reflect/reflect.h"

namespace ft {

Collider* Rigidbody::collider() const { return gameObject().getComponent<Collider>(); }

// Made ahead with its instance: when its collider comes before it on the object, the first
// enable below makes that collider's body a second time, so one more body of its shape is
// made ahead beside the one the collider makes (Collider::prepared).
void Rigidbody::prepared() {
  Collider* c = collider();
  if (!c) return;
  for (const auto& component : gameObject().components()) {
    if (component.get() == this) return;
    if (component.get() == c) break;
  }
  world().service<Physics>().prepareBody(*c);
}

void Rigidbody::onEnable() {
  // A collider enabled before this body was created as a static body: make it ours.
  if (Collider* c = collider()) c->refresh();
}

void Rigidbody::setKinematic(bool k) {
  kinematic_ = k;
  Collider* c = collider();
  if (c && c->bodyId())
    world().service<Physics>().bodies().setKind(c->bodyId(),
                                                k ? BodyKind::Kinematic : BodyKind::Dynamic);
}

void Rigidbody::addImpulse(glm::vec3 impulse) {
  Collider* c = collider();
  if (c && c->bodyId()) world().service<Physics>().bodies().applyImpulse(c->bodyId(), impulse);
}

void Rigidbody::addRelativeTorqueImpulse(glm::vec3 impulse) {
  Collider* c = collider();
  if (c && c->bodyId())
    world().service<Physics>().bodies().applyTorqueImpulse(c->bodyId(), impulse);
}

glm::vec3 Rigidbody::velocity() const {
  Collider* c = collider();
  return c && c->bodyId() ? world().service<Physics>().bodies().velocity(c->bodyId())
                          : glm::vec3(0.0f);
}

void Rigidbody::setVelocity(glm::vec3 v) {
  Collider* c = collider();
  if (c && c->bodyId()) world().service<Physics>().bodies().setVelocity(c->bodyId(), v);
}

namespace {
const auto rigidbodyReflection = reflect<Rigidbody>("Rigidbody")
                                     .field("mass", &Rigidbody::mass)
                                     .field("useGravity", &Rigidbody::useGravity)
                                     .field("isKinematic", &Rigidbody::kinematic_);
}

}  // namespace ft
