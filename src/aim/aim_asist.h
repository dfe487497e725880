#pragma once
// Ray aid: every frame step casts the main camera's ray through the viewport point given by
// GunPoint's world position (used as it is, not converted) and turns the main camera to face
// the object of a non-"Wood" collider it hits.

#include <cstdint>

#include "platform/engine/camera/ray.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/handle.h"

namespace game {

class AimAsist : public ft::Component {
 public:
  static constexpr float kRayLength = 1000.0f;

  ft::Handle<ft::GameObject> GunPoint;
  ft::Ray Ray;
  uint32_t rayMask = 0;

 protected:
  void update() override;
};

}  // namespace game
