#pragma once
// Shared body of the field-of-view aim aids LookAtEnemy and LookAtEnemy1: turns its object
// toward `enemy` inside the tracking cone, holds inside the wider cone, eases to rest outside
// it. Runs in the frame step; the two classes differ only in their fixed height and their
// class-wide canShoot flag, which they hand in at construction.

#include <glm/gtc/quaternion.hpp>

#include "platform/engine/core/component.h"
#include "platform/engine/core/handle.h"
#include "platform/engine/reflect/reflect.h"

namespace game {

class FovAimAid : public ft::Component {
 public:
  ft::Handle<ft::GameObject> enemy;
  ft::Handle<ft::GameObject> fovStartPoint;
  float lookSpeed = 200.0f;
  float maxAngle = 45.0f;
  float maxAngleReset = 90.0f;
  bool canLean = false;
  bool leftArm = false;
  bool rightArm = false;

  // Whether `enemy` lies strictly inside the tracking cone (maxAngle) / hold cone
  // (maxAngleReset) around `looker`'s forward axis. No enemy or no looker: false.
  bool EnemyInFieldOfView(ft::Handle<ft::GameObject> looker);
  bool EnemyInFieldOfViewNoResetPoint(ft::Handle<ft::GameObject> looker);

  bool armOnTargetLeft() const { return canShootLeft; }
  bool armOnTargetRight() const { return canShootRight; }

  // Registers the fields and operations both aid classes share, in their declared order.
  template <class C>
  static ft::TypeBuilder<C>& describe(ft::TypeBuilder<C>& b) {
    return b.field("enemy", &C::enemy)
        .field("fovStartPoint", &C::fovStartPoint)
        .field("lookSpeed", &C::lookSpeed)
        .field("maxAngle", &C::maxAngle)
        .field("maxAngleReset", &C::maxAngleReset)
        .field("canLean", &C::canLean)
        .field("leftArm", &C::leftArm)
        .field("rightArm", &C::rightArm)
        .staticField("canShoot", &C::canShoot)
        .field("canShootLeft", &FovAimAid::canShootLeft)
        .field("canShootRight", &FovAimAid::canShootRight)
        .op("EnemyInFieldOfView", &C::EnemyInFieldOfView)
        .op("EnemyInFieldOfViewNoResetPoint", &C::EnemyInFieldOfViewNoResetPoint);
  }

 protected:
  FovAimAid(float fixedHeight, ft::RunValue<bool>& classCanShoot)
      : fixedHeight_(fixedHeight), classCanShoot_(classCanShoot) {}
  void update() override;

 private:
  bool insideCone(const ft::GameObject* looker, float halfAngle) const;
  void track(const ft::GameObject& target);
  void easeToRest();

  const float fixedHeight_;
  ft::RunValue<bool>& classCanShoot_;
  bool canShootLeft = false;
  bool canShootRight = false;
  glm::quat lookAt{1.0f, 0.0f, 0.0f, 0.0f};
  glm::quat targetRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace game
