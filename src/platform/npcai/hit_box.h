#pragma once
// A damageable part of a soldier, on a collider tagged "HitBox" below the soldier's root (the
// root is tagged "Enemy" for enemies). Weapons, grenades and other soldiers call it during frame
// steps and contacts. The plain damage path (an amount: shots, grenades, the damage message) of
// a head box logs "HeadShot Sound Play" and calls the game's headHit hook before the damage
// reaches the health; the force path (an amount with a push) logs "HeadShot Sound Play" for any
// box and counts nothing. A box of a soldier that has already died takes nothing.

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
  // The health this box feeds: `health`, else the nearest AiHealth up the hierarchy.
  AiHealth* owner() const;

  // The plain damage path by name, for the "ApplyDamage" message.
  void ApplyDamage(float amount) { applyDamage(amount); }

 protected:
  void start() override;
};

}  // namespace ft
