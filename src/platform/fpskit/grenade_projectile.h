#pragma once
// A thrown grenade: a physics body that explodes after its fuse, damaging every hit box and
// the player within its radius through the plain damage path.

#include "platform/engine/core/component.h"

namespace ft {

class GrenadeProjectile : public Component {
 public:
  float fuse = 2.5f;
  float radius = 6.0f;
  float damage = 250.0f;
  bool exploded = false;

 protected:
  void start() override;
  void update() override;
};

}  // namespace ft
