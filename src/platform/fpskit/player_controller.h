#pragma once
// The player's controller: hit points (0..100), auto-fire and zoom flags, the weapon in
// hand, and death. When the hit points drop below 1 the view fades to black over 1.2 s of
// game time, the game's playerDiedAfterFade hook runs, and 1 s later the black cover is
// removed. Sits on the object named "FPS Player" of the player template.

#include "platform/engine/core/component.h"
#include "platform/engine/core/damageable.h"

namespace ft {

class Inventory;
class WeaponBehavior;

class PlayerController : public Component, public Damageable {
 public:
  float hitPoints = 100.0f;
  float maximumHitPoints = 100.0f;
  bool autoFire = false;
  bool zoomed = false;
  bool dead = false;
  Handle<WeaponBehavior> weapon;       // the weapon in hand
  Handle<GameObject> ammoDisplay;      // taken from the game when the controller starts
  Handle<GameObject> ammoDisplayShadow;
  float fadeAlpha = 0.0f;              // the black cover: 0 clear, 1 black
  bool coverShown = false;

  void applyDamage(float amount) override;
  void applyDamage(float amount, glm::vec3 force) override;
  void healFull();
  Inventory* inventory() const;

  static constexpr float kFadeSeconds = 1.2f;
  static constexpr float kCoverSeconds = 1.0f;

 protected:
  void start() override;
  void update() override;
};

}  // namespace ft
