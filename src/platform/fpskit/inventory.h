#pragma once
// The game's weapon inventory as the kit's components see it: the switch and grenade
// state it publishes every frame. The game's inventory component implements this
// interface; kit components find it with getComponentInParent<Inventory>() or through
// PlayerController::inventory().

namespace ft {

class WeaponBehavior;

class Inventory {
 public:
  virtual ~Inventory() = default;

  virtual bool isSwitching() const = 0;       // switch lock
  virtual double lastSwitchTime() const = 0;  // game clock when the last switch began
  virtual void markSprintSwitch(double gameTime) = 0;
  virtual int weaponInHand() const = 0;  // slot of the weapon in hand
  virtual WeaponBehavior* weaponBehaviorInHand() const = 0;
  virtual int grenadeSlot() const = 0;  // slot of the grenade type in use
  virtual bool isDisplayingGrenade() const = 0;
  virtual bool isPullingGrenade() const = 0;
  virtual void setPullingGrenade(bool pulling) = 0;
  virtual bool isOffhandThrowActive() const = 0;
  virtual void setOffhandThrowActive(bool active) = 0;
  // The grenade has left the hand.
  virtual void setGrenadeThrown(bool thrown) = 0;
  // The kit cancelled the player's actions (camera toggle); the inventory re-idles.
  virtual void cancelActions(double gameTime) = 0;
  virtual int slotCount() const = 0;
  virtual WeaponBehavior* weaponBehaviorInSlot(int slot) const = 0;
  // What the kit's weapon pickups do.
  virtual void selectSlot(int slot) = 0;  // starts the inventory's switch routine
  virtual void recountWeapons() = 0;
  virtual void dropSlot(int slot) = 0;
};

}  // namespace ft
