#pragma once
// A thrown grenade: a physics body that explodes after its fuse (game time), damaging every
// Damageable (hit boxes, the player) within its radius through the plain damage path, then
// destroys itself. Spawned by a grenade weapon's throw.

#include "platform/engine/core/component.h"
#include "platform/engine/reflect/assets.h"

namespace ft {

class GrenadeProjectile : public Component {
 public:
  float fuse = 2.5f;
  float radius = 6.0f;
  float damage = 250.0f;
  // Share of the damage still dealt at the edge of the radius (full at the centre).
  float edgeDamage = 0.25f;
  bool exploded = false;
  TemplateRef explosionEffect;  // spawned where it explodes, if set

  void explode();

 protected:
  void start() override;
  void update() override;

 private:
  double thrownAt_ = 0.0;
};

}  // namespace ft
