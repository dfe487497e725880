/*
 * Blends a bone's world rotation from the one kept last frame toward the pose it finds, once per
 * late step. awake and Activate seed the kept rotation; lateUpdate reads it, blends, and stores
 * the result for the next frame. aimingHolds chooses between the following rate and the release
 * rate, and also decides whether the angle reset may run before the blend.
 */
#include "aim/auto_assist_am.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "platform/engine/core/world.h"
#include "platform/engine/math/math3d.h"
#include "platform/engine/reflect/reflect.h"

namespace game {

namespace {
const auto autoAssistAmReflection =
    ft::reflect<AutoAssistAm>("AutoAssistAm")
        .field("spineBone", &AutoAssistAm::spineBone)
        .field("targetTransform", &AutoAssistAm::targetTransform)
        .field("maximumRotationAngles", &AutoAssistAm::maximumRotationAngles)
        .field("rotationSpeed", &AutoAssistAm::rotationSpeed)
        .field("isEnabled", &AutoAssistAm::isEnabled)
        .field("minDistToAim", &AutoAssistAm::minDistToAim)
        .field("maxIterations", &AutoAssistAm::maxIterations)
        .field("minAngle", &AutoAssistAm::minAngle)
        .field("useHighQualityAiming", &AutoAssistAm::useHighQualityAiming)
        .field("stopForCover", &AutoAssistAm::stopForCover)
        .op("Activate", &AutoAssistAm::Activate)
        .op("Deactivate", &AutoAssistAm::Deactivate)
        .op("SetTargetTransform", &AutoAssistAm::SetTargetTransform)
        .op("ResetIfTooHigh", &AutoAssistAm::ResetIfTooHigh)
        .op("ClampEulerAngles", &AutoAssistAm::ClampEulerAngles);
}  // namespace

void AutoAssistAm::awake() {
  ft::GameObject* bone = spineBone.get();
  if (!bone) {
    setEnabled(false);
    return;
  }
  spineRotationLastFrame = bone->transform().rotation();
}

void AutoAssistAm::Activate() {
  // Replaces the rotation lateUpdate stored with the bone's present one, so the next blend starts
  // from there.
  if (ft::GameObject* bone = spineBone.get()) spineRotationLastFrame = bone->transform().rotation();
  isEnabled = true;
}

void AutoAssistAm::Deactivate() { isEnabled = false; }

void AutoAssistAm::SetTargetTransform(ft::Handle<ft::GameObject> x) { targetTransform = x; }

float AutoAssistAm::ResetIfTooHigh(float r, float lim) {
  // With a limit of 90, 350 becomes -10 and is kept, while 200 becomes -160 and returns 0.
  if (r > 180.0f) r -= 360.0f;
  return (r < -lim || r > lim) ? 0.0f : r;
}

// Same wrap into -180..180, but 200 with a limit of 90 gives -90 here. std::clamp needs lim to be
// zero or more.
float AutoAssistAm::ClampEulerAngles(float r, float lim) {
  if (r > 180.0f) r -= 360.0f;
  return std::clamp(r, -lim, lim);
}

bool AutoAssistAm::aimingHolds(const ft::GameObject& bone) const {
  if (!isEnabled) return false;
  const ft::GameObject* target = targetTransform.get();
  if (!target) return false;
  // A target exactly at minDistToAim does not count as far enough.
  if (!(glm::distance(bone.transform().position(), target->transform().position()) > minDistToAim))
    return false;
  return !stopForCover;
}

void AutoAssistAm::lateUpdate() {
  ft::GameObject* bone = spineBone.get();
  if (!bone) return;
  ft::Transform& t = bone->transform();
  const float dt = world().time().deltaTime;

  float rate = rotationSpeed * dt;
  if (!aimingHolds(*bone)) {
    // Released, the bone returns to the animation twice as fast as it follows it.
    rate = 2.0f * rotationSpeed * dt;
  } else if (!useHighQualityAiming) {
    glm::vec3 local = t.localEulerAngles();
    t.setLocalEulerAngles({ResetIfTooHigh(local.x, maximumRotationAngles.x),
                           ResetIfTooHigh(local.y, maximumRotationAngles.y),
                           ResetIfTooHigh(local.z, maximumRotationAngles.z)});
  }
  // Read after the reset, so the blend heads for the corrected pose.
  const glm::quat goal = t.rotation();
  // At speed 5 and a 0.02 s frame this covers 0.1 of the remaining turn, or 0.2 when released. The
  // clamp stops a long frame from overshooting.
  t.setRotation(ft::math::slerp(spineRotationLastFrame, goal, std::clamp(rate, 0.0f, 1.0f)));
  spineRotationLastFrame = t.rotation();
}

}  // namespace game
