#pragma once
// A view into the world: a perspective camera looking along its object's forward axis.
// The main camera is the first active, enabled camera on an object tagged "MainCamera";
// aim code asks it for rays through viewport points in any phase. Headless, nothing renders.

#include <glm/vec2.hpp>

#include "platform/engine/camera/ray.h"
#include "platform/engine/core/component.h"

namespace ft {

class Camera : public Component {
 public:
  static constexpr float kDefaultAspect = 16.0f / 9.0f;

  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  float aspect = kDefaultAspect;  // width over height of the view

  // The first camera (in load order) that is active and enabled on an object tagged
  // "MainCamera"; null when there is none.
  static Camera* main(World& world);

  // The ray from the camera through a viewport point ((0,0) bottom left, (1,1) top right,
  // (0.5,0.5) the centre). It starts on the near plane, as the view does.
  Ray viewportPointToRay(glm::vec2 viewportPoint) const;
};

}  // namespace ft
