/*
 * Finds the world's main camera by tag and turns viewport points into world-space rays.
 * viewportPointToRay builds a point in the camera's own frame from the field of view and aspect,
 * then uses the transform to place it in the world.
 */
#include "platform/engine/camera/camera.h"

#include <cmath>
#include <glm/glm.hpp>

#include "platform/engine/core/world.h"
#include "platform/engine/reflect/reflect.h"

namespace ft {

namespace {
const auto rayReflection =
    reflectStruct<Ray>("Ray").field("origin", &Ray::origin).field("direction", &Ray::direction);

const auto cameraReflection = reflect<Camera>("Camera")
                                  .field("fieldOfView", &Camera::fieldOfView)
                                  .field("nearClip", &Camera::nearClip)
                                  .field("farClip", &Camera::farClip)
                                  .field("aspect", &Camera::aspect);
}  // namespace

Camera* Camera::main(World& world) {
  for (Camera* c : world.findObjectsOfType<Camera>())
    if (c->gameObject().compareTag("MainCamera")) return c;
  return nullptr;
}

Ray Camera::viewportPointToRay(glm::vec2 p) const {
  const float tanHalfY = std::tan(glm::radians(fieldOfView) * 0.5f);
  const float tanHalfX = tanHalfY * aspect;
  // The point on the plane one unit in front of the camera, in the camera's own frame.
  const glm::vec3 local{(2.0f * p.x - 1.0f) * tanHalfX, (2.0f * p.y - 1.0f) * tanHalfY, 1.0f};
  const Transform& t = transform();
  const glm::quat r = t.rotation();
  // The offset uses local before it is normalized, so its depth is exactly nearClip for every
  // viewport point. The centre (0.5, 0.5) gives local (0, 0, 1), straight ahead.
  return {t.position() + r * (local * nearClip), glm::normalize(r * local)};
}

}  // namespace ft
