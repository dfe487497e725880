#pragma once
// Spine smoothing for a character: after the animation has posed the skeleton, the late frame
// step lags the spine bone's world rotation behind the animated one, and while aiming at a far
// enough target first resets local angles beyond per-axis limits. Scene wiring calls
// Activate / Deactivate / SetTargetTransform; nothing else in the game does.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/engine/core/component.h"
#include "platform/engine/core/handle.h"

namespace game {

class AutoAssistAm : public ft::Component {
 public:
  ft::Handle<ft::GameObject> spineBone;
  ft::Handle<ft::GameObject> targetTransform;
  glm::vec3 maximumRotationAngles{90.0f, 90.0f, 90.0f};
  float rotationSpeed = 5.0f;
  bool isEnabled = false;
  float minDistToAim = 0.0f;
  // Settings of the high-quality mode, which smooths without limits.
  int maxIterations = 2;
  float minAngle = 5.0f;
  bool useHighQualityAiming = false;
  bool stopForCover = false;

  void Activate();
  void Deactivate();
  void SetTargetTransform(ft::Handle<ft::GameObject> x);
  // An angle (read in 0..360) beyond ±lim comes back as 0, not as the limit.
  float ResetIfTooHigh(float r, float lim);
  float ClampEulerAngles(float r, float lim);

 protected:
  void awake() override;
  void lateUpdate() override;

 private:
  bool aimingHolds(const ft::GameObject& bone) const;

  glm::quat spineRotationLastFrame{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace game
