/*
 * Keeps the player's hit points and runs the death sequence. Damage and the per-frame check both
 * lead to die(), which raises the cover and starts a timed routine; update() darkens the cover
 * while that routine waits, and the routine calls the game's hook and then takes the cover away.
 * The dead flag makes the sequence start once. The same update writes the ammunition of the weapon
 * in hand to the HUD.
 */
#include "platform/fpskit/player_controller.h"

#include <algorithm>
#include <string>

#include "platform/engine/core/world.h"
#include "platform/engine/reflect/reflect.h"
#include "platform/fpskit/fps_camera.h"
#include "platform/fpskit/game_hooks.h"
#include "platform/fpskit/inventory.h"
#include "platform/fpskit/kit_rig.h"
#include "platform/fpskit/weapon_behavior.h"

namespace ft {

void PlayerController::applyDamage(float amount) {
  if (dead) return;
  // Death comes below 1, not at 0: 10 hit points less 9.5 leaves 0.5, which kills. A negative
  // amount heals, up to the maximum.
  hitPoints = std::clamp(hitPoints - amount, 0.0f, maximumHitPoints);
  if (hitPoints < 1.0f) die();
}

void PlayerController::applyDamage(float amount, glm::vec3 /*force*/) { applyDamage(amount); }

void PlayerController::healFull() { hitPoints = maximumHitPoints; }

FpsCamera* PlayerController::viewCamera() const { return rig_.camera(world(), gameObject()); }

Inventory* PlayerController::inventory() const { return rig_.inventory(world(), gameObject()); }

void PlayerController::start() {
  auto& hooks = world().service<FpsGameHooks>();
  // The hook is optional; without it the display handles keep what the scene gave them.
  if (hooks.ammoDisplays) {
    AmmoDisplayObjects objects = hooks.ammoDisplays();
    ammoDisplay = objects.display;
    ammoDisplayShadow = objects.shadow;
  }
  // A weapon that is already set wins over the one the inventory reports.
  if (!weapon)
    if (Inventory* inv = inventory()) weapon = inv->weaponBehaviorInHand();
  showCover();
}

void PlayerController::update() {
  // Hit points may also be written directly (medkits, pickups, scripts), so death is
  // checked here as well as in applyDamage.
  hitPoints = std::clamp(hitPoints, 0.0f, maximumHitPoints);
  if (!dead && hitPoints < 1.0f) die();
  // coverShown is part of the test because deathFade() later resets fadeAlpha to 0 while dead
  // stays true; without it the fade would climb again. Halfway, 0.6 s after death, the alpha is
  // 0.5.
  if (dead && coverShown && fadeAlpha < 1.0f) {
    double elapsed = world().time().time - deathTime_;
    fadeAlpha = std::clamp(static_cast<float>(elapsed / kFadeSeconds), 0.0f, 1.0f);
  }
  showCover();
  showAmmo();
}

void PlayerController::die() {
  dead = true;
  zoomed = false;
  deathTime_ = world().time().time;
  coverShown = true;
  fadeAlpha = 0.0f;
  startRoutine("DeathFade", deathFade());
}

Routine PlayerController::deathFade() {
  co_await waitSeconds(kFadeSeconds);
  // Set outright, since the last update may have stopped just short of 1. The cover is therefore
  // fully black when the hook runs.
  fadeAlpha = 1.0f;
  showCover();
  auto& hooks = world().service<FpsGameHooks>();
  if (hooks.playerDiedAfterFade) hooks.playerDiedAfterFade();
  co_await waitSeconds(kCoverSeconds);
  coverShown = false;
  fadeAlpha = 0.0f;
  showCover();
}

void PlayerController::showCover() {
  GameObject* c = cover.get();
  if (!c) return;
  c->setActive(coverShown);
  // The search includes inactive objects because the cover has just been switched off whenever
  // coverShown is false.
  if (auto* image = c->getComponentInChildren<Image>(true)) image->color.a = fadeAlpha;
}

void PlayerController::showAmmo() {
  if (!ammoDisplay && !ammoDisplayShadow) return;
  std::string text;
  // A grenade shows its count alone ("3"), a gun its magazine and reserve ("12/90"). With no
  // weapon, or a slot without a magazine, the text stays empty and wipes the old label.
  if (const WeaponBehavior* w = weapon.get()) {
    if (w->grenade)
      text = std::to_string(w->ammo);
    else if (w->bulletsPerMag > 0)
      text = std::to_string(w->bulletsToReload) + "/" + std::to_string(w->ammo);
  }
  for (GameObject* display : {ammoDisplay.get(), ammoDisplayShadow.get()})
    if (auto* label = display ? display->getComponentInChildren<Text>(true) : nullptr)
      label->text = text;
}

namespace {
const auto playerControllerReflection =
    ft::reflect<PlayerController>("PlayerController")
        .field("hitPoints", &PlayerController::hitPoints)
        .field("maximumHitPoints", &PlayerController::maximumHitPoints)
        .field("autoFire", &PlayerController::autoFire)
        .field("zoomed", &PlayerController::zoomed)
        .field("dead", &PlayerController::dead)
        .field("weapon", &PlayerController::weapon)
        .field("ammoDisplay", &PlayerController::ammoDisplay)
        .field("ammoDisplayShadow", &PlayerController::ammoDisplayShadow)
        .field("fadeAlpha", &PlayerController::fadeAlpha)
        .field("coverShown", &PlayerController::coverShown)
        .field("cover", &PlayerController::cover)
        .field("crosshair", &PlayerController::crosshair)
        .field("enemyHitText", &PlayerController::enemyHitText)
        .op("applyDamage",
            static_cast<void (PlayerController::*)(float)>(&PlayerController::applyDamage))
        .op("healFull", &PlayerController::healFull);
}  // namespace

}  // namespace ft
