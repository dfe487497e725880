#pragma once
// The player's controller: hit points (0..100), auto-fire and zoom flags, the weapon in
// hand, and death. When the hit points drop below 1 the view fades to black over 1.2 s of
// game time, the game's playerDiedAfterFade hook runs, and 1 s later the black cover is
// removed. Sits on the object named "FPS Player" of the player template; weapons, the
// inventory and the game read its fields every frame.

#include "platform/engine/core/component.h"
#include "platform/engine/core/damageable.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/text.h"
#include "platform/fpskit/kit_rig.h"

namespace ft {

class FpsCamera;
class Inventory;
class WeaponBehavior;

class PlayerController : public Component, public Damageable {
 public:
  float hitPoints = 100.0f;
  float maximumHitPoints = 100.0f;
  bool autoFire = false;
  bool zoomed = false;
  bool dead = false;
  Handle<WeaponBehavior> weapon;   // the weapon in hand
  Handle<GameObject> ammoDisplay;  // taken from the game when the controller starts
  Handle<GameObject> ammoDisplayShadow;
  float fadeAlpha = 0.0f;  // the black cover: 0 clear, 1 black
  bool coverShown = false;
  // The black cover drawn over the view: shown while coverShown, the alpha of its image
  // follows fadeAlpha.
  Handle<GameObject> cover;
  // The aim readout's HUD pieces, shared by every weapon that has none of its own.
  Handle<Image> crosshair;
  Handle<Text> enemyHitText;

  // Hit points go down by `amount` (clamped to 0..maximum); below 1 the player dies.
  void applyDamage(float amount) override;
  void applyDamage(float amount, glm::vec3 force) override;
  void healFull();
  // The game's inventory of this player (on the weapons root named by the view camera).
  Inventory* inventory() const;
  // The view camera of this player (the FpsCamera whose player object this is).
  FpsCamera* viewCamera() const;

  static constexpr float kFadeSeconds = 1.2f;
  static constexpr float kCoverSeconds = 1.0f;

 protected:
  void start() override;
  void update() override;

 private:
  void die();
  Routine deathFade();
  void showAmmo();
  void showCover();

  double deathTime_ = 0.0;
  mutable kit::RigCache rig_;
};

}  // namespace ft
