#pragma once
// The player's weapon inventory on the weapons root: slots, ownership, the switch routine,
// weapon input, grenade choice and offhand throws, drops, the gun unlock flags and the
// in-level gun panel. Created with the player template; its frame step reads the kit's input
// flags, and the kit's components read the switch and grenade state it publishes.

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/reflect/assets.h"
#include "platform/fpskit/inventory.h"

namespace ft {
class Animator;
class AudioSource;
class FpsCamera;
class FpsInput;
class FpsMovement;
class IronSights;
class PlayerController;
class WeaponBehavior;
}  // namespace ft

namespace game {

class PlayerWeapons : public ft::Component, public ft::Inventory {
 public:
  static ft::RunInstance<PlayerWeapons> PW;

  ft::Handle<ft::GameObject> playerObj;
  ft::Handle<ft::GameObject> cameraObj;
  int firstWeapon = 0;
  int maxWeapons = 10;
  int backupWeapon = 1;
  int grenadeWeapon = 0;
  int totalWeapons = 0;
  int currentWeapon = 0;
  int currentGrenade = 0;
  std::vector<ft::Handle<ft::GameObject>> weaponOrder;
  std::vector<ft::Handle<ft::GameObject>> grenadeOrder;
  glm::vec4 waterMuzzleFlashColor{1.0f};
  float switchTime = 0.0f;
  float sprintSwitchTime = 0.0f;
  bool switching = false;
  bool displayingGrenade = false;
  float grenDisplayTime = 0.0f;
  bool sprintSwitching = false;
  bool proneMove = false;
  bool cameraToggleState = false;
  float cameraToggleTime = 0.0f;
  bool dropWeapon = false;
  bool deadDropped = false;
  ft::AudioClip changesnd;
  bool audioPaused = false;
  std::vector<ft::Handle<ft::AudioSource>> aSources;
  ft::Handle<ft::AudioSource> aSource;
  ft::Handle<ft::GameObject> sunLightObj;
  glm::vec4 shadeColor{1.0f};
  int prevWepToGrenIndex = 0;
  bool pullGrenadeState = false;
  bool grenadeThrownState = false;
  bool offhandThrowActive = false;
  float shellParentTime = 0.5f;
  float shellDzParentTime = 0.1f;
  float shellBtParentTime = 0.2f;

  // References taken when the scene starts.
  ft::Handle<ft::FpsInput> inputComponent;
  ft::Handle<ft::FpsMovement> movementComponent;
  ft::Handle<ft::PlayerController> playerController;
  ft::Handle<ft::IronSights> ironSights;
  ft::Handle<ft::FpsCamera> cameraComponent;
  ft::Handle<ft::GameObject> mainCamera;
  ft::Handle<ft::GameObject> weaponsRoot;
  ft::Handle<ft::WeaponBehavior> weaponBehavior;
  ft::Handle<ft::WeaponBehavior> grenadeBehavior;
  std::vector<ft::Handle<ft::WeaponBehavior>> allWeaponBehaviors;
  ft::Handle<ft::Animator> outgoingAnimator;
  ft::Handle<ft::Animator> handledAnimator;
  ft::Handle<ft::Animator> cameraAnimator;

  // The switch routine: makes slot `index` the weapon in hand (first step runs in the
  // starting call). Every caller starts it on this component.
  ft::Routine SelectWeapon(int index, bool isOffhandThrow = false, bool endOffhandThrow = false);
  void UpdateTotalWeapons();
  void GiveAllWeaponsAndAmmo();
  void GranedeUpdateAmmo();

  // Gun unlock flags and the in-level gun panel.
  void CheckGunAvailable();
  void CurrentGunStatLoadToGamePlay();
  void SelectUnlockedGuns();
  void OnClick(int no);
  void CheckForGUnsAvailability();

  // Dropping and the grenade display.
  void DropWeapon(int weapon);
  ft::Routine DisplayGrenadeSwitch();

  // Starts SelectWeapon on this component (what pickups and buttons do).
  void StartSelectWeapon(int index, bool isOffhandThrow = false, bool endOffhandThrow = false);

  ft::WeaponBehavior* behaviorInSlot(int slot) const;
  ft::Animator* animatorInSlot(int slot) const;
  int slotTotal() const { return static_cast<int>(weaponOrder.size()); }

  // ft::Inventory
  bool isSwitching() const override { return switching; }
  double lastSwitchTime() const override { return switchTime; }
  void markSprintSwitch(double gameTime) override;
  int weaponInHand() const override { return currentWeapon; }
  ft::WeaponBehavior* weaponBehaviorInHand() const override;
  int grenadeSlot() const override { return grenadeWeapon; }
  bool isDisplayingGrenade() const override { return displayingGrenade; }
  bool isPullingGrenade() const override { return pullGrenadeState; }
  void setPullingGrenade(bool pulling) override { pullGrenadeState = pulling; }
  bool isOffhandThrowActive() const override { return offhandThrowActive; }
  void setOffhandThrowActive(bool active) override { offhandThrowActive = active; }
  void setGrenadeThrown(bool thrown) override { grenadeThrownState = thrown; }
  void cancelActions(double gameTime) override;
  int slotCount() const override { return slotTotal(); }
  ft::WeaponBehavior* weaponBehaviorInSlot(int slot) const override { return behaviorInSlot(slot); }
  void selectSlot(int slot) override { StartSelectWeapon(slot); }
  void recountWeapons() override { UpdateTotalWeapons(); }
  void dropSlot(int slot) override { DropWeapon(slot); }

 protected:
  void awake() override;
  void start() override;
  void update() override;
  void lateUpdate() override;

 private:
  bool owned(int slot) const;
  bool qualifies(int slot) const;
  void reIdle();
  void takeWeaponInput();
  void chooseGrenade();
  void startOffhandThrow();
  void cycleWeapons();
  void selectNumberedSlot();
  void runTimers();
  void activateSlot(int index, bool endOffhandThrow);
  void showGunOnHud(int slot);
  float levelTime() const;
  float now() const;
};

}  // namespace game
