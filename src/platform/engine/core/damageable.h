#pragma once
// Something that takes damage: a soldier's hit box, the player. Weapons, grenades and
// soldiers find it on the object they hit.

#include <glm/glm.hpp>

namespace ft {

class Damageable {
 public:
  virtual ~Damageable() = default;
  // The plain damage path: an amount only.
  virtual void applyDamage(float amount) = 0;
  // Damage together with a push force.
  virtual void applyDamage(float amount, glm::vec3 force) = 0;
};

}  // namespace ft
