#pragma once
// Aiming down the sights and the gun's position offsets: the reloading flag and the switch
// offset the inventory's switch routine sets; the gun object and gun position node follow
// the weapon in hand.

#include "platform/engine/core/component.h"

namespace ft {

class WeaponBehavior;

class IronSights : public Component {
 public:
  bool reloading = false;
  float switchMove = 0.0f;  // the switch offset
  Handle<GameObject> gunObj;
  Handle<GameObject> gun;   // the gun position node
  Handle<WeaponBehavior> weapon;

 protected:
  void update() override;
};

}  // namespace ft
