#pragma once
// A damageable part of a soldier (on a collider tagged "HitBox" under the soldier's root,
// tagged "Enemy" for enemies). The plain damage path (an amount: shots, grenades) of a head
// box logs "HeadShot Sound Play" and calls the game's head-hit hook before the damage
// reaches the health; the force path (amount with a push) logs "HeadShot Sound Play" for
// any box and counts nothing.

#include "platform/engine/core/component.h"
#include "platform/engine/core/damageable.h"

namespace ft {

class AiHealth;

class HitBox : public Component, public Damageable {
 public:
  bool isHead = false;
  float damageMultiplier = 1.0f;
  Handle<AiHealth> health;  // found in the parents when not set

  void applyDamage(float amount) override;
  void applyDamage(float amount, glm::vec3 force) override;
  AiHealth* owner() const;

 protected:
  void start() override;
};

}  // namespace ft
