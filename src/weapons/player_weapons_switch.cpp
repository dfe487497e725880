// The switch routine of PlayerWeapons: guards, the outgoing weapon's animations and sound,
// the 0.2 s delay once the level has run 2 s, and the activation of the incoming slot.

#include "platform/engine/animation/animator.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/camera/light.h"
#include "platform/engine/core/world.h"
#include "platform/fpskit/fps_camera.h"
#include "platform/fpskit/fps_movement.h"
#include "platform/fpskit/iron_sights.h"
#include "platform/fpskit/player_controller.h"
#include "platform/fpskit/weapon_behavior.h"
#include "weapons/player_weapons.h"

namespace game {

namespace {

// Accepts a null animator, so weapons without one pass through the switch unanimated.
void setTrigger(ft::Animator* animator, const char* trigger) {
  if (animator) animator->setTrigger(trigger);
}

// Chooses the sprint animation over the plain switch one, for the outgoing and the incoming weapon
// alike.
bool runAnimation(const ft::FpsMovement* movement) {
  return movement && (movement->canRun || movement->proneMove);
}

}  // namespace

// The part up to the wait runs inside the starting call: guards first, then putting the old weapon
// away. The new slot takes effect in activateSlot, so until then currentWeapon and weaponBehavior
// still mean the old weapon.
ft::Routine PlayerWeapons::SelectWeapon(int index, bool isOffhandThrow, bool endOffhandThrow) {
  if (mainCamera) cameraAnimator = mainCamera->getComponent<ft::Animator>();
  outgoingAnimator = animatorInSlot(currentWeapon);
  // Cleared ahead of the guards, so even a refused switch ends the automatic move after a drop.
  dropWeapon = false;

  ft::WeaponBehavior* incoming = behaviorInSlot(index);
  if (!incoming) {
    world().log().error("SelectWeapon: no weapon in slot " + std::to_string(index) + " of " +
                        std::to_string(slotTotal()));
    co_return;
  }
  // Slot 0 is accepted without ownership, so the player can always be sent to the holster by this
  // test.
  if (!(incoming->haveWeapon || index == 0)) co_return;
  if (!(incoming->cycleSelect || isOffhandThrow)) co_return;
  if (movementComponent && movementComponent->hideWeapon) co_return;
  if (pullGrenadeState) co_return;

  // Leaving for a real weapon disowns the holster; choosing slot 0 directly still works because of
  // the guard above.
  if (index != 0)
    if (ft::WeaponBehavior* holster = behaviorInSlot(0)) holster->haveWeapon = false;

  if (playerController) playerController->zoomed = false;

  ft::WeaponBehavior* outgoing = weaponBehavior.get();
  if (outgoing && outgoing->useLight) {
    if (outgoing->lightConeMesh) outgoing->lightConeMesh->setActive(false);
    if (outgoing->spot) outgoing->spot->setEnabled(false);
    if (outgoing->point) outgoing->point->setEnabled(false);
  }
  // A reload cut short in a weapon that does not load a whole magazine at once has its loading
  // animation reset and its count of loaded bullets zeroed.
  if (outgoing && outgoing->bulletsToReload != outgoing->bulletsPerMag && ironSights &&
      ironSights->reloading) {
    setTrigger(outgoing->weaponAnimator.get(), "Neutral");
    outgoing->bulletsReloaded = 0;
  }
  if (ironSights) ironSights->reloading = false;
  // Stopped here so the old weapon's reload does not carry on after it is put away.
  if (outgoing) outgoing->stopRoutine("Reload");

  // Taken before the wait, so the 0.87 s lock counts from the start of the switch and covers the
  // 0.2 s delay.
  switchTime = now();

  // The first second of a level stays quiet, so equipping the starting weapon makes no sound or
  // camera move.
  if (levelTime() > 1.0f) {
    if (!offhandThrowActive && !displayingGrenade && aSource) {
      aSource->clip = changesnd;
      aSource->volume = 1.0f;
      aSource->play();
    }
    if (cameraAnimator) {
      cameraAnimator->speed = 1.0f;
      cameraAnimator->setTrigger("CamSwitch");
    }
  }

  const ft::Handle<ft::GameObject> outgoingObj =
      currentWeapon >= 0 && currentWeapon < slotTotal() ? weaponOrder[currentWeapon] : nullptr;
  if (outgoingObj && outgoingObj->activeSelf()) {
    if (runAnimation(movementComponent.get())) {
      setTrigger(outgoingAnimator.get(), "SprintBack");
      if (outgoing) outgoing->sprintAnim = true;
    } else {
      setTrigger(outgoingAnimator.get(), "Switch");
    }
  }

  // The delay gives the outgoing animation time to show. Earlier in the level there is no wait,
  // and the slot becomes active within the starting call.
  if (levelTime() > 2.0f) {
    if (ironSights)
      ironSights->switchMove =
          outgoing && outgoing->verticalWeapon && !isOffhandThrow ? -1.2f : -0.4f;
    co_await ft::waitSeconds(0.2f);
  }

  activateSlot(index, endOffhandThrow);
}

// Visits every slot, so exactly the chosen object ends active and the others with a behaviour are
// hidden.
void PlayerWeapons::activateSlot(int index, bool endOffhandThrow) {
  for (int i = 0; i < slotTotal(); ++i) {
    handledAnimator = animatorInSlot(i);
    ft::GameObject* obj = weaponOrder[i].get();
    ft::WeaponBehavior* wb = behaviorInSlot(i);
    if (!obj || !wb) continue;

    if (i == index) {
      // The sights, player and camera are pointed at the new weapon before its object is activated
      // and initialize runs.
      if (ironSights) {
        ironSights->gunObj = obj;
        ironSights->gun = obj;
        ironSights->weapon = wb;
      }
      if (playerController) playerController->weapon = wb;
      if (cameraComponent) cameraComponent->gun = wb;
      weaponBehavior = wb;

      obj->setActive(true);

      if (endOffhandThrow) {
        wb->offhandThrow = true;
        // Moves the start of the lock back half a second, leaving 0.87 - 0.5 = 0.37 s before input
        // opens again.
        switchTime = now() - 0.5f;
      }

      wb->initialize();
      currentWeapon = index;

      const glm::vec3 p = obj->transform().localPosition();
      // Lowers the weapon from where it stands: a local height of 0 becomes -0.3.
      obj->transform().setLocalPosition({p.x, 2.0f * p.y - 0.3f, p.z});

      if (levelTime() > 2.0f) {
        if (ironSights) ironSights->switchMove = 0.0f;
        if (runAnimation(movementComponent.get())) {
          setTrigger(handledAnimator.get(), "SprintBack");
          wb->sprintAnim = true;
        } else {
          setTrigger(handledAnimator.get(), "SwitchReverse");
        }
      } else {
        setTrigger(handledAnimator.get(), "IdleForward");
      }
    } else {
      // Returning hidden weapons to the root undoes that lowering. Otherwise it would build up
      // with each activation, from -0.3 to -0.9.
      if (weaponsRoot) obj->transform().setPosition(weaponsRoot->transform().position());
      if (obj->activeSelf()) {
        setTrigger(handledAnimator.get(), "SprintBack");
        if (weaponBehavior) weaponBehavior->sprintAnim = true;
      }
      wb->sprint = true;
      obj->setActive(false);
    }
  }
}

}  // namespace game
