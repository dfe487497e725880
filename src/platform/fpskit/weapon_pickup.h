#pragma once
// A loose weapon lying in the level (a dropped weapon, for example). When the player's
// trigger touches it, the weapon in `slot` becomes owned and is selected; the pickup goes.

#include "platform/engine/core/component.h"

namespace ft {

class WeaponPickup : public Component {
 public:
  int slot = 0;
  int ammo = 0;       // added to the weapon's ammunition when picked up
  bool removeOnPickup = true;

 protected:
  void onTriggerEnter(Collider& other) override;
};

}  // namespace ft
