/*
 * Keeps the view rig's link to the player and runs its late frame step. At start an unset player
 * handle is filled from the parent object, and the lookup falls back to that parent whenever the
 * handle gives nothing. Late in the frame the toggle hold is read from the player's input, its
 * first frame cancels running actions, and the kick angles shrink.
 */
#include "platform/fpskit/fps_camera.h"

#include <algorithm>

#include "platform/engine/core/world.h"
#include "platform/engine/reflect/reflect.h"
#include "platform/fpskit/fps_input.h"
#include "platform/fpskit/inventory.h"
#include "platform/fpskit/kit_rig.h"
#include "platform/fpskit/weapon_behavior.h"

namespace ft {

GameObject* FpsCamera::player() const {
  if (GameObject* p = playerObj.get()) return p;
  return gameObject().parent();
}

void FpsCamera::start() {
  if (!playerObj) playerObj = gameObject().parent();
}

void FpsCamera::lateUpdate() {
  GameObject* p = player();
  const FpsInput* input = p ? p->getComponent<FpsInput>() : nullptr;
  bool held = input && input->toggleCameraHold;
  // True only on the first frame of a hold, because toggleHeld_ still has the previous frame's
  // value here.
  if (held && !toggleHeld_) {
    // Looking around in the third-person view cancels what the player was doing.
    if (Inventory* inv = rig_.inventory(world(), gameObject())) {
      if (WeaponBehavior* w = inv->weaponBehaviorInHand()) w->cancelWeaponPull();
      inv->cancelActions(world().time().time);
    }
  }
  toggleHeld_ = held;
  thirdPersonActive = held;

  // At speed 10 a 0.02 s frame keeps 0.8 of the angles. From 0.1 s on the clamp gives zero; a
  // negative factor would flip them.
  float keep = std::max(0.0f, 1.0f - animReturnSpeed * world().time().deltaTime);
  animAngles *= keep;
}

namespace {
const auto fpsCameraReflection = ft::reflect<FpsCamera>("FpsCamera")
                                     .field("playerObj", &FpsCamera::playerObj)
                                     .field("weaponObj", &FpsCamera::weaponObj)
                                     .field("rotating", &FpsCamera::rotating)
                                     .field("thirdPersonActive", &FpsCamera::thirdPersonActive)
                                     .field("animAngles", &FpsCamera::animAngles)
                                     .field("gun", &FpsCamera::gun)
                                     .field("animReturnSpeed", &FpsCamera::animReturnSpeed);
}  // namespace

}  // namespace ft
