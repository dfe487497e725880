#pragma once
// A physics body for the collider on the same object: mass, gravity, a kinematic flag
// switchable at run time, impulses along a direction and rotational impulses about the
// body's own axes.

#include <glm/glm.hpp>

#include "platform/engine/core/component.h"

namespace ft {

class Collider;

class Rigidbody : public Component {
 public:
  float mass = 1.0f;
  bool useGravity = true;

  bool isKinematic() const { return kinematic_; }
  void setKinematic(bool k);
  void addImpulse(glm::vec3 worldImpulse);
  // A rotational impulse about the body's own axes (x right, y up, z forward).
  void addRelativeTorqueImpulse(glm::vec3 localImpulse);
  glm::vec3 velocity() const;
  void setVelocity(glm::vec3 v);

  bool kinematic_ = false;  // the data-file value ("isKinematic"); use setKinematic at run time

 protected:
  void prepared() override;
  void onEnable() override;

 private:
  Collider* collider() const;
};

}  // namespace ft
