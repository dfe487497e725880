#include "aim/fov_aim_aid.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/math/math3d.h"

namespace game {

bool FovAimAid::insideCone(const ft::GameObject* looker, float halfAngle) const {
  const ft::GameObject* target = enemy.get();
  if (!target || !looker) return false;
  glm::vec3 toTarget = target->transform().position() - looker->transform().position();
  return ft::math::angle(toTarget, looker->transform().forward()) < halfAngle;
}

bool FovAimAid::EnemyInFieldOfView(ft::Handle<ft::GameObject> looker) {
  return insideCone(looker.get(), maxAngle);
}

bool FovAimAid::EnemyInFieldOfViewNoResetPoint(ft::Handle<ft::GameObject> looker) {
  return insideCone(looker.get(), maxAngleReset);
}

void FovAimAid::update() {
  // The arm flags read here are the ones the previous step left, so the class-wide flag
  // trails the arms by one frame; with several arm aids the last one to run decides.
  if (leftArm || rightArm) classCanShoot_ = canShootLeft || canShootRight;

  const ft::GameObject* target = enemy.get();
  const ft::GameObject* eye = fovStartPoint.get();
  if (target && insideCone(eye, maxAngle)) {
    track(*target);
  } else if (!target || !insideCone(eye, maxAngleReset)) {
    easeToRest();
  }
  // Between the two cones the aid holds: nothing moves and the arm flags stay.
}

void FovAimAid::track(const ft::GameObject& target) {
  ft::Transform& self = transform();
  glm::vec3 d = target.transform().position() - self.position();
  if (!canLean) d.y = fixedHeight_;
  targetRotation = ft::math::lookRotation(d, ft::math::kUp);
  lookAt = ft::math::rotateTowards(self.rotation(), targetRotation,
                                   lookSpeed * world().time().deltaTime);
  self.setRotation(lookAt);
  if (leftArm) canShootLeft = true;
  if (rightArm) canShootRight = true;
}

void FovAimAid::easeToRest() {
  ft::Transform& self = transform();
  const float step = lookSpeed * world().time().deltaTime;
  if (leftArm || rightArm) {
    const glm::quat armRest = ft::math::euler({90.0f, 0.0f, 0.0f});
    self.setLocalRotation(ft::math::rotateTowards(self.localRotation(), armRest, step));
    if (leftArm) canShootLeft = false;
    if (rightArm) canShootRight = false;
  } else {
    self.setLocalRotation(
        ft::math::rotateTowards(self.localRotation(), ft::math::identity(), step));
  }
}

}  // namespace game
