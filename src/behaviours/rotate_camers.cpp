/*
 * Each frame eases the orbit step x toward a target, eases the main camera's field of view, then
 * turns the object by x around the model. Exactly one touch selects the drag branch; none or
 * several fall back to the idle drift.
 */
#include "behaviours/rotate_camers.h"

#include <algorithm>

#include "platform/engine/camera/camera.h"
#include "platform/engine/core/world.h"
#include "platform/engine/input/input_service.h"
#include "platform/engine/reflect/reflect.h"

namespace game {

namespace {

// Linear interpolation with the fraction held in 0..1.
float lerp(float from, float to, float t) { return from + (to - from) * std::clamp(t, 0.0f, 1.0f); }

}  // namespace

const bool RotateCamers::reflected_ = [] {
  ft::reflect<RotateCamers>("RotateCamers")
      .field("x", &RotateCamers::x)
      .field("cameraRotateSpeed", &RotateCamers::cameraRotateSpeed)
      .field("VehicleModels", &RotateCamers::VehicleModels)
      .field("y", &RotateCamers::y)
      .field("flag", &RotateCamers::flag);
  return true;
}();

void RotateCamers::update() {
  const float dt = world().time().deltaTime;
  const auto& input = world().service<ft::InputService>();
  ft::Camera* camera = ft::Camera::main(world());

  if (input.touchCount() == 1) {
    const ft::Touch& touch = input.touch(0);
    // A finger held still changes neither step nor zoom, so the orbit keeps its last speed.
    if (touch.phase == ft::TouchPhase::Moved) {
      // Drag is limited to 2 either way, so at speed 5 the target stays within -10..10; a 0.02 s
      // frame closes 6% of the gap.
      x = lerp(x, std::clamp(touch.deltaPosition.x, -2.0f, 2.0f) * cameraRotateSpeed, 3.0f * dt);
      if (camera) {
        camera->fieldOfView = std::clamp(camera->fieldOfView, kMinFov, kMaxFov);
        camera->fieldOfView = lerp(camera->fieldOfView, kMinFov, dt);
      }
    }
  } else {
    // At speed 5 the idle target is 0.1 degrees per frame.
    x = lerp(x, cameraRotateSpeed * 0.02f, 3.0f * dt);
    if (camera) camera->fieldOfView = lerp(camera->fieldOfView, kMaxFov, dt);
  }

  if (VehicleModels)
    transform().rotateAround(VehicleModels->transform().position(), {0.0f, 1.0f, 0.0f}, x);
}

}  // namespace game
