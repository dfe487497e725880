#pragma once
// Aiming down the sights and the gun's position offsets: the reloading flag and the switch
// offset the inventory's switch routine sets; the gun object and gun position node follow
// the weapon in hand. Every frame it sets the player controller's zoomed flag from the
// zoom hold and eases the gun position node toward its rest height plus the switch offset.
// Sits on "FPS Player" (the inventory takes it from its player object).

#include "platform/engine/core/component.h"
#include "platform/fpskit/kit_rig.h"

namespace ft {

class WeaponBehavior;

class IronSights : public Component {
 public:
  bool reloading = false;
  float switchMove = 0.0f;  // the switch offset
  Handle<GameObject> gunObj;
  Handle<GameObject> gun;  // the gun position node
  Handle<WeaponBehavior> weapon;
  float gunMoveSpeed = 8.0f;  // how fast the gun node follows its target height, per second

 protected:
  void update() override;

 private:
  kit::RigCache rig_;
};

}  // namespace ft
