#pragma once
// A gun pickup lying in a level: shows one randomly chosen gun model (a child of its object)
// and names the weapon slot the player's pickup handling gives. Runs once when the scene
// starts; the pickup handling reads SwitchGunNumber when the player touches it.

#include "platform/engine/core/component.h"

namespace game {

class CollectGuns : public ft::Component {
 public:
  int NumbrOfGuns = 0;
  int currnetGun = 0;
  int SwitchGunNumber = 0;

  void ShowRandomGun();

 protected:
  void start() override;
};

}  // namespace game
