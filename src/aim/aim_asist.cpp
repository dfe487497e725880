/*
 * Each frame turns the main camera towards the object its own ray finds, so the following ray
 * starts from the changed view. The physics service tests the ray against rayMask.
 */
#include "aim/aim_asist.h"

#include "platform/engine/camera/camera.h"
#include "platform/engine/core/world.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/reflect/reflect.h"

namespace game {

namespace {
const auto aimAsistReflection = ft::reflect<AimAsist>("AimAsist")
                                    .field("GunPoint", &AimAsist::GunPoint)
                                    .field("Ray", &AimAsist::Ray)
                                    .field("rayMask", &AimAsist::rayMask);
}

void AimAsist::update() {
  ft::Camera* camera = ft::Camera::main(world());
  const ft::GameObject* gunPoint = GunPoint.get();
  if (!camera || !gunPoint) return;
  // The world position stands in for a viewport point as it is; the view uses x and y.
  const glm::vec3 p = gunPoint->transform().position();
  // The z part is dropped: a GunPoint at (0.5, 0.25, 7) gives the viewport point (0.5, 0.25).
  Ray = camera->viewportPointToRay({p.x, p.y});
  auto hit = world().service<ft::Physics>().raycast(Ray.origin, Ray.direction, kRayLength, rayMask);
  // A miss and a Wood object both leave the camera as it was.
  if (!hit || hit->object().compareTag("Wood")) return;
  world().log().info("Gudoooo");
  // Faces the object's own position, not the point where the ray struck it.
  camera->transform().lookAt(hit->object().transform().position());
}

}  // namespace game
