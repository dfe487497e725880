#pragma once
// Walks the player on the physics world with the input axes (a capsule) and turns it with
// look input. Publishes the movement flags the inventory and the weapons read.

#include "platform/engine/core/component.h"

namespace ft {

class FpsMovement : public Component {
 public:
  bool grounded = true;
  bool sprintActive = false;
  bool canRun = false;
  bool proneMove = false;
  bool hideWeapon = false;
  bool holdingObject = false;
  float inputX = 0.0f;  // strafe input this frame (-1..1)
  float inputY = 0.0f;  // forward movement input this frame (-1..1), positive forward
  float walkSpeed = 4.0f;
  float sprintSpeed = 7.0f;
  float capsuleRadius = 0.4f;
  float capsuleHeight = 1.8f;

 protected:
  void start() override;
  void update() override;
};

}  // namespace ft
