#pragma once
// One weapon of the player: ammunition, firing along the aim ray, reloading (the timed
// routine "Reload"), the have-weapon flag and the flags the inventory reads. Sits on each
// weapon object under the weapons root; only the active one (the weapon in hand) steps.
// Every late frame step it runs the aim readout (crosshair, "HP: ##%", auto-fire,
// auto-assist report). Grenade weapons throw a GrenadeProjectile instead of firing rays.

#include <glm/glm.hpp>
#include <optional>
#include <string>

#include "platform/engine/animation/animator.h"
#include "platform/engine/camera/light.h"
#include "platform/engine/core/component.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/reflect/assets.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/text.h"
#include "platform/fpskit/kit_rig.h"

namespace ft {

class FpsCamera;
class FpsInput;
class FpsMovement;
class Inventory;
class IronSights;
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
  int ammo = 30;  // reserve rounds (grenades: the grenades left)
  int maxAmmo = 150;
  int bulletsToReload = 30;  // rounds in the magazine; a shot takes one
  int bulletsPerMag = 30;    // 0 for a slot that never fires (the holster)
  int bulletsReloaded = 0;   // rounds the last completed reload put in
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
  TemplateRef weaponDropObj;        // the weapon as a loose pickup (carries a WeaponPickup)
  Handle<Component> gunDetails;     // the game's gun-details record, if any
  Handle<Animator> weaponAnimator;  // its own animation controller ("Neutral")
  Handle<Animator> cameraAnimator;  // its camera animation controller ("CamIdle")

  // Firing.
  float damage = 40.0f;
  float fireRate = 0.12f;  // seconds between shots
  float range = 200.0f;
  float reloadTime = 1.5f;
  float spread = 0.0f;  // degrees
  float muzzleFlashTime = 0.05f;
  int shotsFired = 0;  // shots since the weapon was created
  // Bullet marks left where shots hit scenery (not hit boxes).
  TemplateRef bulletMark;  // empty: a plain marker object
  glm::vec3 markScale{0.08f};
  float markLifetime = 10.0f;
  // Grenade weapons.
  bool grenade = false;
  TemplateRef grenadeTemplate;
  float throwForce = 12.0f;

  // HUD pieces of the aim readout (wired in the player template; when empty the player
  // controller's are used).
  Handle<Image> crosshair;
  Handle<Text> enemyHitText;

  // Readies a freshly activated weapon.
  void initialize();
  // Fires one shot now if the rate of fire allows (or starts a grenade pull). Returns
  // whether a shot left the barrel or a pull began.
  bool fire();
  // Starts the "Reload" routine when the magazine is not full and there is ammunition.
  void startReload();
  void cancelWeaponPull();
  // The grenade in hand leaves the hand: clears the pull, spawns the projectile, then
  // marks the grenade thrown on the inventory.
  void throwGrenade();
  // The "Reload" routine is running on this weapon.
  bool reloading() const { return reloading_; }
  // A grenade weapon is being held ready to throw.
  bool pulling() const { return pulling_; }

  // The aim ray: from the view camera c along its forward f, starting at c + f × (0.9 × d)
  // where d is the player–camera distance, reaching `range`.
  struct AimRay {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
    float range = 0.0f;
  };
  std::optional<AimRay> aimRay() const;
  // The nearest collider of the default layers on the aim ray (the player's own colliders
  // are looked through).
  std::optional<RaycastHit> castAimRay() const;

  // Accumulated time the aim ray has rested on an enemy (aim readout).
  float aimRestTime = 0.0f;
  // What the aim readout shows, mirrored into the HUD pieces.
  std::string enemyHitReadout;
  bool crosshairRed = false;

  // The rig around this weapon, looked up on every call (objects come and go).
  FpsCamera* viewCamera() const;
  PlayerController* controller() const;
  Inventory* inventory() const;

 protected:
  void start() override;
  void update() override;
  void lateUpdate() override;

 private:
  FpsInput* input() const;
  FpsMovement* movement() const;
  IronSights* ironSights() const;
  GameObject* playerObject() const;
  bool inHand() const;
  bool canShoot() const;
  void shoot();
  void hitScan(const AimRay& ray);
  void placeBulletMark(const RaycastHit& hit);
  void aimReadout();
  void showReadout();
  void updateGrenade();
  void beginPull(Inventory* inv);
  void updateSprint();
  Routine reloadRoutine();

  double lastShotTime_ = -1.0e9;
  double muzzleOffAt_ = 0.0;
  bool pulling_ = false;
  bool reloading_ = false;
  bool wasRunning_ = false;
  mutable kit::RigCache rig_;
};

}  // namespace ft
