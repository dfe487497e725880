#pragma once
// Field-of-view aim aid on a turnable part of a character (arms marked leftArm/rightArm),
// switched on and off by AimManager1's AutoAssistON / AutoAssistOFF; its canShoot is read by
// nobody. Frame step only.

#include "aim/fov_aim_aid.h"

namespace game {

class LookAtEnemy : public FovAimAid {
 public:
  // Fixed height of the aim direction when canLean is false; 0: without leaning it turns about the
  // vertical axis only.
  static constexpr float kFixedHeight = 0.0f;
  // True when the last arm aid of this class that ran had an arm on target after its previous
  // step. One value for the whole class.
  static ft::RunValue<bool> canShoot;

  LookAtEnemy() : FovAimAid(kFixedHeight, canShoot) {}
};

}  // namespace game
