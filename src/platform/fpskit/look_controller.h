#pragma once
// Turns the player (yaw) and the camera (pitch) by look input times the sensitivity.
// Publishes its single live instance when it starts, so settings screens can reach it.
// Sits on "FPS Player"; the camera it pitches is the FpsCamera below it.

#include <glm/glm.hpp>

#include "platform/engine/core/component.h"
#include "platform/fpskit/kit_rig.h"

namespace ft {

class FpsCamera;

class LookController : public Component {
 public:
  static RunInstance<LookController> live;
  float sensitivity = 1.5f;
  float minPitch = -80.0f;
  float maxPitch = 80.0f;
  float yaw = 0.0f;
  float pitch = 0.0f;

  // Turns the view at once so that it faces `worldPoint` (scenario aiming, the bot).
  void faceTowards(glm::vec3 worldPoint);
  void facePoint(float x, float y, float z) { faceTowards({x, y, z}); }
  FpsCamera* viewCamera() const;

 protected:
  void start() override;
  void update() override;

 private:
  void apply();

  mutable kit::RigCache rig_;
};

}  // namespace ft
