#pragma once
// The store's showcase camera: orbits its object around the shown model about the world
// vertical, slowly when idle and faster while one finger drags, zooming the main camera in
// while dragging and out when released. Runs every frame.

#include "platform/engine/core/component.h"

namespace game {

class RotateCamers : public ft::Component {
 public:
  static constexpr float kMinFov = 50.0f;
  static constexpr float kMaxFov = 60.0f;

  float cameraRotateSpeed = 5.0f;
  ft::Handle<ft::GameObject> VehicleModels;
  float y = 0.0f;
  bool flag = true;

  float orbitStep() const { return x; }

 protected:
  void update() override;

 private:
  static const bool reflected_;
  float x = 0.0f;  // the orbit step, degrees per frame
};

}  // namespace game
