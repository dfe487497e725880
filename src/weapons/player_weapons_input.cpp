// The frame step of PlayerWeapons: re-idle, the return from a thrown grenade, weapon input
// behind its gate (grenade choice, offhand throw, drops, cycling, numbered slots) and the
// timers; with DropWeapon and the grenade display routine.

#include "level/game_play_manger.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/content/template.h"
#include "platform/engine/core/world.h"
#include "platform/engine/physics/rigidbody.h"
#include "platform/engine/reflect/field_traits.h"
#include "platform/fpskit/fps_camera.h"
#include "platform/fpskit/fps_input.h"
#include "platform/fpskit/fps_movement.h"
#include "platform/fpskit/player_controller.h"
#include "platform/fpskit/weapon_behavior.h"
#include "weapons/player_weapons.h"

namespace game {

namespace {

// Seconds after switchTime during which switching stays true and the input gate stays shut.
constexpr float kSwitchLock = 0.87f;
// Seconds for which displayingGrenade holds. DisplayGrenadeSwitch starts the return after 1 s, so
// the flag still stands while the previous weapon comes back.
constexpr float kGrenadeDisplay = 2.0f;
constexpr float kSprintSwitchLock = 0.44f;
constexpr float kDropSpin = 7.0f;

// A null behaviour counts as not available, so callers can pass a failed lookup straight in.
bool hasAmmoAndOwned(const ft::WeaponBehavior* wb) { return wb && wb->haveWeapon && wb->ammo >= 1; }

}  // namespace

// The timers run last, so a switch begun by this frame's input already shows in switching when the
// next frame tests the gate. Reversing the order would let one more frame of input through.
void PlayerWeapons::update() {
  if (cameraToggleState) reIdle();

  if (grenadeThrownState) {
    // The saved count goes down here, once per grenade that left the hand, and not in the
    // return switch: that switch also ends a mere display and may be refused.
    if (GamePlayManger::GP) GamePlayManger::GP->GradeValueUpdates();
    StartSelectWeapon(prevWepToGrenIndex, false, true);
    pullGrenadeState = false;
    grenadeThrownState = false;
    offhandThrowActive = false;
  }

  const ft::FpsMovement* movement = movementComponent.get();
  const ft::FpsInput* input = inputComponent.get();
  const ft::WeaponBehavior* inHand = weaponBehavior.get();
  // Shooting shuts the gate except when hit points are below 1. Without that exception, a player
  // who dies while firing would not reach the death drop in takeWeaponInput.
  const bool firingBlocks =
      inHand && inHand->shooting && !(playerController && playerController->hitPoints < 1.0f);
  // Input is ignored for the first 2 s of the level, while time is stopped, during a switch, and
  // while sprinting off the ground. The null tests on movement and input belong to the gate too,
  // since the code behind it relies on them.
  const bool gateOpen = levelTime() > 2.0f && world().time().timeScale > 0.0f && movement &&
                        input && (movement->grounded || !movement->sprintActive) && !switching &&
                        !input->toggleCameraHold && !firingBlocks && !movement->holdingObject;
  if (gateOpen) takeWeaponInput();

  runTimers();
}

// Runs once for each raised cameraToggleState, which is lowered at the end. Weapon, arms and
// camera all go back to their idle pose and the animated angles to zero.
void PlayerWeapons::reIdle() {
  ft::WeaponBehavior* wb = weaponBehavior.get();
  if (wb) {
    handledAnimator = animatorInSlot(wb->weaponNumber);
    if (handledAnimator) handledAnimator->setTrigger("IdleForward");
    wb->targetGunAngles = glm::vec3(0.0f);
  }
  if (cameraComponent) cameraComponent->animAngles = glm::vec3(0.0f);
  if (wb) {
    // Slot 0, the holster, is left out, as are weapons that reload more than one bullet at a time.
    if (wb->bulletsToReload <= 1 && wb->weaponNumber != 0 && wb->weaponAnimator)
      wb->weaponAnimator->setTrigger("Neutral");
    if (wb->cameraAnimator) {
      wb->cameraAnimator->speed = 1.0f;
      wb->cameraAnimator->setTrigger("CamIdle");
    }
  }
  cameraToggleState = false;
}

// Called only through the gate in update, so this method and its helpers use inputComponent and
// movementComponent without testing them. The grenade steps come before the sprintSwitching test
// and therefore still work during that lock.
void PlayerWeapons::takeWeaponInput() {
  chooseGrenade();
  startOffhandThrow();
  if (sprintSwitching) return;

  const ft::FpsInput& input = *inputComponent;
  ft::WeaponBehavior* inHand = weaponBehavior.get();
  // The holster in slot 0 cannot be dropped by key, nor can a weapon while a grenade is being
  // pulled or the player sprints.
  if ((input.dropPress || input.dpadDownPress) && currentWeapon != 0 && !pullGrenadeState &&
      !movementComponent->sprintActive && inHand && inHand->droppable && !inHand->dropWillDupe)
    DropWeapon(currentWeapon);

  if (playerController && playerController->hitPoints < 1.0f && !deadDropped) {
    if (ft::WeaponBehavior* dying = weaponBehavior.get()) {
      dying->droppable = true;
      if (dying->muzzleFlash) dying->muzzleFlash->setActive(false);
    }
    // The flag is raised before DropWeapon because that call reads it to choose the weaker push
    // and to end on slot 0. It also keeps the death drop from repeating on later frames.
    deadDropped = true;
    DropWeapon(currentWeapon);
  }

  if (world().time().timeScale > 0.0f) cycleWeapons();
  selectNumberedSlot();
}

void PlayerWeapons::chooseGrenade() {
  if (!inputComponent->selectGrenPress || displayingGrenade || grenadeOrder.empty()) return;
  auto grenadeAt = [this](int entry) -> ft::WeaponBehavior* {
    if (entry < 0 || entry >= static_cast<int>(grenadeOrder.size()) || !grenadeOrder[entry])
      return nullptr;
    return grenadeOrder[entry]->getComponent<ft::WeaponBehavior>();
  };
  // Moves one entry on and wraps at the end: with two entries and currentGrenade 1, 1 + 1 reaches
  // the size, so entry 0 is tried. If the candidate is not owned or has no ammo, the current
  // choice stays.
  if (currentGrenade + 1 >= static_cast<int>(grenadeOrder.size())) {
    if (hasAmmoAndOwned(grenadeAt(0))) currentGrenade = 0;
  } else if (hasAmmoAndOwned(grenadeAt(currentGrenade + 1))) {
    ++currentGrenade;
  }
  grenadeBehavior = grenadeAt(currentGrenade);
  if (!hasAmmoAndOwned(grenadeBehavior.get())) return;

  grenadeWeapon = grenadeBehavior->weaponNumber;
  // Remembered before the switch changes currentWeapon; DisplayGrenadeSwitch and the return after
  // a throw both go back to this slot.
  prevWepToGrenIndex = currentWeapon;
  // Raised before the switch starts, since SelectWeapon reads it to leave out the change sound. It
  // also blocks a second choice or a throw during the display.
  displayingGrenade = true;
  grenDisplayTime = now();
  // The true argument passes the cycleSelect guard in SelectWeapon, which would refuse a weapon
  // kept out of normal cycling.
  StartSelectWeapon(grenadeWeapon, true);
  startRoutine(DisplayGrenadeSwitch());
}

// Needs a grenade picked earlier by chooseGrenade or set elsewhere, with at least one left.
// Holding the key does not start a second throw, because the pull flag set at the end blocks it.
void PlayerWeapons::startOffhandThrow() {
  if (currentWeapon == grenadeWeapon || !grenadeBehavior || grenadeBehavior->ammo < 1 ||
      displayingGrenade || !inputComponent->grenadeHold || pullGrenadeState ||
      (cameraComponent && cameraComponent->rotating))
    return;
  if (weaponBehavior) weaponBehavior->cancelWeaponPull();
  // Set before the switch so that its first step plays no change sound.
  offhandThrowActive = true;
  prevWepToGrenIndex = currentWeapon;
  // The pull flag is set only after the switch's first step, so its pull guard passes.
  StartSelectWeapon(grenadeWeapon, true);
  pullGrenadeState = true;
  grenadeThrownState = false;
}

void PlayerWeapons::cycleWeapons() {
  const ft::FpsInput& input = *inputComponent;
  const bool rotating = cameraComponent && cameraComponent->rotating;
  const int last = slotTotal() - 1;

  // Scrolling is ignored while the camera is in its rotating state, but the keys and the pad still
  // work. This branch returns, so previous wins when both directions are pressed in one frame.
  if ((input.scroll < 0.0f && !rotating) || input.selectPrevPress || input.dpadLeftPress) {
    int found = -1;
    // Searches downwards, then wraps from the top. From slot 2 of 17 it tries 1 and 0, then 16
    // down to 3, and starts no switch if nothing qualifies.
    for (int i = currentWeapon - 1; i >= 0 && found < 0; --i)
      if (qualifies(i)) found = i;
    for (int i = last; i >= 0 && found < 0; --i)
      if (i != currentWeapon && qualifies(i)) found = i;
    if (found >= 0) StartSelectWeapon(found);
    return;
  }

  // A raised dropWeapon acts like a press of next, so the player moves on after a drop. With
  // totalWeapons at 0, DropWeapon picks the slot itself.
  if ((input.scroll > 0.0f && !rotating) || input.selectNextPress || input.dpadRightPress ||
      (dropWeapon && totalWeapons != 0)) {
    auto eligible = [this](int i) {
      // After a drop the backup weapon is passed over in favour of the other slots that qualify.
      return i != currentWeapon && !(dropWeapon && i == backupWeapon) && qualifies(i);
    };
    int found = -1;
    for (int i = currentWeapon + 1; i <= last && found < 0; ++i)
      if (eligible(i)) found = i;
    // The wrapped pass can stop before the last slot: the first pass has tried it already, or it
    // is the slot in hand.
    for (int i = 0; i < last && found < 0; ++i)
      if (eligible(i)) found = i;
    if (found >= 0) StartSelectWeapon(found);
  }
}

// The holster key beats the number keys, and among those the lowest pressed wins. Ownership is not
// tested here because SelectWeapon refuses a slot that is not owned.
void PlayerWeapons::selectNumberedSlot() {
  const ft::FpsInput& input = *inputComponent;
  int picked = -1;
  if (input.holsterPress) {
    picked = 0;
  } else {
    for (int k = 1; k <= 9 && picked < 0; ++k)
      if (input.selectWeaponPress[k] && slotTotal() > k) picked = k;
  }
  if (picked >= 0 && picked != currentWeapon) StartSelectWeapon(picked);
}

// The lock flags are worked out afresh from their start times. With switchTime at 10.0, switching
// holds until 10.87.
void PlayerWeapons::runTimers() {
  const float t = now();
  switching = t < switchTime + kSwitchLock;
  if (t > grenDisplayTime + kGrenadeDisplay) displayingGrenade = false;
  sprintSwitching = t < sprintSwitchTime + kSprintSwitchLock;

  if (aSources.size() > 1 && aSources[1]) {
    ft::AudioSource& music = *aSources[1];
    const bool running = world().time().timeScale > 0.0f;
    // audioPaused records that the pause was made here, so a source that was silent before time
    // stopped is not started again.
    if (running && audioPaused) {
      music.unPause();
      audioPaused = false;
    } else if (!running && !audioPaused && music.isPlaying()) {
      music.pause();
      audioPaused = true;
    }
  }
}

// Ownership is cleared before the recount, and the recount comes before totalWeapons decides the
// next slot. The steps depend on that order.
void PlayerWeapons::DropWeapon(int weapon) {
  ft::WeaponBehavior* wb = behaviorInSlot(weapon);
  if (!wb || !wb->haveWeapon) return;

  wb->haveWeapon = false;
  if (aSources.size() > 1 && aSources[1]) aSources[1]->stop();

  // Walking forward strengthens the throw, here from 4 to 8 for a living player, and walking
  // backward halves it to 2. After death the values are 2 and 4.
  const float forward = movementComponent ? movementComponent->inputY : 0.0f;
  float strength;
  if (deadDropped)
    strength = forward > 0.0f ? 4.0f : 2.0f;
  else
    strength = forward > 0.0f ? 8.0f : forward < 0.0f ? 2.0f : 4.0f;

  if (currentWeapon != 0 && (currentWeapon != backupWeapon || deadDropped)) dropWeapon = true;
  UpdateTotalWeapons();

  if (const ft::Template* tmpl = ft::templateOf(wb->weaponDropObj);
      tmpl && playerObj && mainCamera) {
    const bool thirdPerson = cameraComponent && cameraComponent->thirdPersonActive;
    const glm::vec3 ahead = playerObj->transform().forward();
    const glm::vec3 from =
        thirdPerson ? playerObj->transform().position() : mainCamera->transform().position();
    // The pickup appears a quarter unit ahead and a quarter unit lower than the player in third
    // person, or than the camera otherwise.
    const glm::vec3 at = from + ahead * 0.25f + glm::vec3(0.0f, -0.25f, 0.0f);
    ft::GameObject* loose = world().instantiate(*tmpl, at, mainCamera->transform().rotation());
    ft::Rigidbody* body = loose ? loose->getComponentInChildren<ft::Rigidbody>(true) : nullptr;
    if (body) {
      body->addImpulse(ahead * strength);
      // Each axis draws its own sign, giving four possible tumbles.
      const float upSign = world().random().value() > 0.5f ? 1.0f : -1.0f;
      body->addRelativeTorqueImpulse(glm::vec3(0.0f, kDropSpin * upSign, 0.0f));
      const float rightSign = world().random().value() > 0.5f ? 1.0f : -1.0f;
      body->addRelativeTorqueImpulse(glm::vec3(kDropSpin * rightSign, 0.0f, 0.0f));
    }
  }

  if (deadDropped) {
    StartSelectWeapon(0);
  } else if (totalWeapons == 0 && currentWeapon != 0 && currentWeapon != backupWeapon) {
    // With nothing else left the backup weapon comes out, provided it is owned and the player has
    // more than 1 hit point; otherwise the hands go empty.
    const bool backupReady =
        owned(backupWeapon) && playerController && playerController->hitPoints > 1.0f;
    StartSelectWeapon(backupReady ? backupWeapon : 0);
  }
}

// Brings the earlier weapon back after the grenade has been shown for a second. The final true
// makes activateSlot shorten the switch lock.
ft::Routine PlayerWeapons::DisplayGrenadeSwitch() {
  co_await ft::waitSeconds(1.0f);
  StartSelectWeapon(prevWepToGrenIndex, false, true);
}

}  // namespace game
