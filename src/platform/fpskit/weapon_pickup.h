#pragma once
// A loose weapon lying in the level (a dropped weapon, for example). When the living
// player's collider touches it (a trigger enter, or a collision for a solid pickup), the weapon in
// `slot` becomes owned and is selected through the game's inventory; the pickup goes. A freshly
// spawned pickup waits `armDelay` so the weapon just thrown from the hand is not caught again at
// once.

#include "platform/engine/core/component.h"

namespace ft {

class WeaponPickup : public Component {
 public:
  int slot = 0;
  int ammo = 0;  // added to the weapon's ammunition when picked up
  bool removeOnPickup = true;
  float armDelay = 1.0f;  // seconds of game time after it appears

  // Gives the weapon to the player owning `playerPart` (any object of the player's rig);
  // returns whether it was taken.
  bool pickUp(GameObject& playerPart);

 protected:
  void start() override;
  void onTriggerEnter(Collider& other) override;
  void onCollisionEnter(const Collision& collision) override;

 private:
  double armedAt_ = 0.0;
  bool taken_ = false;
};

}  // namespace ft
