/*
 * Turns look input into a view direction held as two angles in degrees, yaw and pitch. Each update
 * adds the input to them and apply() writes them to the transforms: yaw to the player's body,
 * pitch to the view camera. Because start() reads the angles from the scene, the first turn
 * continues from the placed pose. faceTowards() sets the same two angles from a world point, so
 * later input carries on from there.
 */
#include "platform/fpskit/look_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/world.h"
#include "platform/engine/math/math3d.h"
#include "platform/engine/reflect/reflect.h"
#include "platform/fpskit/fps_camera.h"
#include "platform/fpskit/fps_input.h"
#include "platform/fpskit/kit_rig.h"
#include "platform/fpskit/player_controller.h"

namespace ft {

RunInstance<LookController> LookController::live;

namespace {
// Euler angles read back in 0..360; the view keeps pitch in -180..180.
float signedAngle(float degrees) { return math::deltaAngle(0.0f, degrees); }
}  // namespace

FpsCamera* LookController::viewCamera() const { return rig_.camera(world(), gameObject()); }

void LookController::start() {
  live = this;
  yaw = signedAngle(transform().eulerAngles().y);
  FpsCamera* cam = viewCamera();
  const Transform& pitched = cam ? cam->transform() : transform();
  // Without the signed form, a camera placed at 350 degrees (10 degrees up) would clamp to
  // maxPitch, 80, instead of staying at -10.
  pitch = std::clamp(signedAngle(pitched.localEulerAngles().x), minPitch, maxPitch);
}

void LookController::update() {
  const FpsInput* input = getComponent<FpsInput>();
  if (const auto* pc = getComponent<PlayerController>(); pc && pc->dead) return;
  float dx = input ? input->lookX : 0.0f;
  float dy = input ? input->lookY : 0.0f;
  bool turning = dx != 0.0f || dy != 0.0f;
  // Written on frames without input too, so the flag drops as soon as the turning stops.
  if (FpsCamera* cam = viewCamera()) cam->rotating = turning;
  if (!turning) return;
  // Wrapping keeps yaw bounded however long the player spins: 179 plus an input of 2 at
  // sensitivity 1.5 gives 182, stored as -178.
  yaw = signedAngle(yaw + dx * sensitivity);
  // Looking up is a negative turn about X.
  pitch = std::clamp(pitch - dy * sensitivity, minPitch, maxPitch);
  apply();
}

void LookController::apply() {
  FpsCamera* cam = viewCamera();
  if (!cam || &cam->gameObject() == &gameObject()) {
    // A camera without a body to turn takes both angles itself.
    transform().setRotation(math::euler({pitch, yaw, 0.0f}));
    return;
  }
  // The body takes yaw only, so it stays upright; pitch goes into the camera's local rotation,
  // which adds to the body's yaw when the camera hangs below it.
  transform().setRotation(math::euler({0.0f, yaw, 0.0f}));
  cam->transform().setLocalRotation(math::euler({pitch, 0.0f, 0.0f}));
}

void LookController::faceTowards(glm::vec3 worldPoint) {
  FpsCamera* cam = viewCamera();
  // Turning the player moves a camera that sits off its axis, so settle in a few passes.
  for (int pass = 0; pass < 3; ++pass) {
    glm::vec3 from = cam ? cam->transform().position() : transform().position();
    glm::vec3 d = worldPoint - from;
    float flat = std::sqrt(d.x * d.x + d.z * d.z);
    // A point at the eye itself gives no direction, so the view stays as it is.
    if (flat < 1e-6f && std::abs(d.y) < 1e-6f) return;
    // Yaw counts from +Z towards +X: a target straight along +X gives 90. Pitch is negated because
    // up is negative: a target 1 above and 1 ahead gives -45, then the limits apply.
    yaw = glm::degrees(std::atan2(d.x, d.z));
    pitch = std::clamp(-glm::degrees(std::atan2(d.y, flat)), minPitch, maxPitch);
    apply();
  }
}

namespace {
const auto lookControllerReflection = ft::reflect<LookController>("LookController")
                                          .instance(&LookController::live)
                                          .field("sensitivity", &LookController::sensitivity)
                                          .field("minPitch", &LookController::minPitch)
                                          .field("maxPitch", &LookController::maxPitch)
                                          .field("yaw", &LookController::yaw)
                                          .field("pitch", &LookController::pitch)
                                          .op("facePoint", &LookController::facePoint);
}  // namespace

}  // namespace ft
