#pragma once
// Walks the player on the physics world with the input axes: a kinematic capsule moved by
// hand, with raycasts for the ground below and obstacles ahead, and gravity while airborne.
// The facing comes from the look controller's yaw. Publishes the movement flags the
// inventory and the weapons read. Sits on "FPS Player" beside the player controller.

#include <array>
#include <glm/glm.hpp>
#include <vector>

#include "platform/engine/core/component.h"

namespace ft {

class Collider;

class FpsMovement : public Component {
 public:
  bool grounded = true;
  bool sprintActive = false;   // running now (sprint held while allowed to run)
  bool canRun = false;         // grounded, moving forward and not holding anything
  bool proneMove = false;      // no prone stance in this kit; kept for the inventory
  bool hideWeapon = false;     // set by the scene (ladders, cut-scenes): weapons stay away
  bool holdingObject = false;  // set by the scene while the player carries something
  float inputX = 0.0f;         // strafe input this frame (-1..1)
  float inputY = 0.0f;         // forward movement input this frame (-1..1), positive forward
  float walkSpeed = 4.0f;
  float sprintSpeed = 7.0f;
  float capsuleRadius = 0.4f;
  float capsuleHeight = 1.8f;
  float gravity = 20.0f;     // metres per second squared while airborne
  float stepHeight = 0.35f;  // ledges up to this height are walked onto
  float skinWidth = 0.02f;   // kept between the capsule and what it touches
  glm::vec3 velocity{0.0f};  // this frame's movement, metres per second

 protected:
  void start() override;
  void update() override;

 private:
  glm::vec3 slide(glm::vec3 centre, glm::vec3 move) const;
  glm::vec3 depenetrate(glm::vec3 centre) const;
  std::array<float, 3> probeHeights() const;
  // Whether anything but the player's own colliders touches the box from lo to hi: a probe
  // lying wholly inside it can meet nothing else, so with nothing else there it is skipped.
  bool othersWithin(glm::vec3 lo, glm::vec3 hi) const;
  mutable std::vector<Collider*> near_;  // kept for othersWithin
  void settle(glm::vec3& centre, float dt);

  glm::vec3 centreOffset_{0.0f};  // the capsule's centre relative to the object (collider centre)
  float fallSpeed_ = 0.0f;
};

}  // namespace ft
