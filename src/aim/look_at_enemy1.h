#pragma once
// Field-of-view aim aid on a turnable part of a character (arms marked leftArm/rightArm),
// fed its enemy by AimManager1.CurrentEnemy; AimManager1.Shoot reads its canShoot. Frame step only.

#include "aim/fov_aim_aid.h"

namespace game {

class LookAtEnemy1 : public FovAimAid {
 public:
  // Fixed height of the aim direction when canLean is false; 10: without leaning it always looks 10
  // units up over the horizontal offset.
  static constexpr float kFixedHeight = 10.0f;
  // True when the last arm aid of this class that ran had an arm on target after its previous
  // step. One value for the whole class.
  static ft::RunValue<bool> canShoot;

  LookAtEnemy1() : FovAimAid(kFixedHeight, canShoot) {}
};

}  // namespace game
