#pragma once
// One weapon of the player: ammunition, firing along the aim ray, reloading (the timed
// routine "Reload"), the have-weapon flag and the flags the inventory reads. Sits on each
// weapon object under the weapons root. Every late frame step it runs the aim readout
// (crosshair, "HP: ##%", auto-fire, auto-assist report). Grenade weapons throw a
// GrenadeProjectile instead of firing rays.

#include <glm/glm.hpp>

#include "platform/engine/animation/animator.h"
#include "platform/engine/camera/light.h"
#include "platform/engine/core/component.h"
#include "platform/engine/reflect/assets.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/text.h"

namespace ft {

class Inventory;
class PlayerController;

class WeaponBehavior : public Component {
 public:
  // Flags and counts the inventory reads and writes.
  bool haveWeapon = false;
  bool cycleSelect = true;
  bool droppable = true;
  bool addsToTotalWeaps = true;
  bool dropWillDupe = false;
  bool isGun = true;
  int weaponNumber = 0;
  int ammo = 30;
  int maxAmmo = 150;
  int bulletsToReload = 30;
  int bulletsPerMag = 30;
  int bulletsReloaded = 0;
  bool useLight = false;
  Handle<GameObject> lightConeMesh;  // its renderer is switched off with the light
  Handle<Light> spot;
  Handle<Light> point;
  bool verticalWeapon = false;
  bool offhandThrow = false;
  bool sprintAnim = false;
  bool sprint = false;
  bool shooting = false;
  glm::vec3 targetGunAngles{0.0f};
  Handle<GameObject> muzzleFlash;
  TemplateRef weaponDropObj;       // the weapon as a loose pickup
  Handle<Component> gunDetails;    // the game's gun-details record, if any
  Handle<Animator> weaponAnimator; // its own animation controller ("Neutral")
  Handle<Animator> cameraAnimator; // its camera animation controller ("CamIdle")

  // Firing.
  float damage = 40.0f;
  float fireRate = 0.12f;  // seconds between shots
  float range = 200.0f;
  float reloadTime = 1.5f;
  float spread = 0.0f;     // degrees
  // Grenade weapons.
  bool grenade = false;
  TemplateRef grenadeTemplate;
  float throwForce = 12.0f;

  // HUD pieces of the aim readout (wired in the player template or found at start).
  Handle<Image> crosshair;
  Handle<Text> enemyHitText;

  // Readies a freshly activated weapon.
  void initialize();
  // Fires one shot now if the rate of fire allows (or starts a grenade pull).
  bool fire();
  void startReload();
  void cancelWeaponPull();
  // The grenade in hand leaves the hand: clears the pull, spawns the projectile, then
  // marks the grenade thrown on the inventory.
  void throwGrenade();

  // Accumulated time the aim ray has rested on an enemy (aim readout).
  float aimRestTime = 0.0f;

 protected:
  void start() override;
  void update() override;
  void lateUpdate() override;
};

}  // namespace ft
