/*
 * Decides each frame whether the player is aiming and moves the gun node toward its height. The
 * player is found through the rig's camera, and its controller, input and movement are looked up
 * afresh, each of them optional. The aiming result is written to the controller, while the gun
 * height follows the switch offset even when no controller exists.
 */
#include "platform/fpskit/iron_sights.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/world.h"
#include "platform/engine/reflect/reflect.h"
#include "platform/fpskit/fps_camera.h"
#include "platform/fpskit/fps_input.h"
#include "platform/fpskit/fps_movement.h"
#include "platform/fpskit/inventory.h"
#include "platform/fpskit/kit_rig.h"
#include "platform/fpskit/player_controller.h"
#include "platform/fpskit/weapon_behavior.h"

namespace ft {

void IronSights::update() {
  FpsCamera* cam = rig_.camera(world(), gameObject());
  GameObject* player = cam ? cam->player() : nullptr;
  // Without a camera or a player behind it, this component's own object stands in for the player.
  if (!player) player = &gameObject();
  auto* pc = player->getComponent<PlayerController>();
  const auto* input = player->getComponent<FpsInput>();
  const auto* move = player->getComponent<FpsMovement>();
  const Inventory* inv = rig_.inventory(world(), gameObject());
  const WeaponBehavior* w = weapon.get();

  if (pc) {
    // A missing inventory or movement component does not block aiming, but a missing weapon or
    // input does. The flag is rewritten every frame, so starting a reload, a switch or a sprint
    // ends the zoom by itself.
    bool canAim = w && w->isGun && !w->grenade && w->bulletsPerMag > 0 && !reloading && !pc->dead &&
                  !(inv && inv->isSwitching()) && !(move && move->sprintActive);
    pc->zoomed = canAim && input && input->zoomHold;
  }

  // The switch drops the incoming gun below its rest height and sets the switch offset
  // while the outgoing one goes down; the node eases toward rest plus that offset.
  if (GameObject* node = gun.get()) {
    glm::vec3 p = node->transform().localPosition();
    // Capped at 1 so a long frame cannot overshoot: at speed 8, a 0.02 s frame covers 0.16 of the
    // gap, and one of 0.125 s or more covers all of it.
    float step = std::min(1.0f, gunMoveSpeed * world().time().deltaTime);
    // The rest height is local y 0, so the offset alone is the target.
    float target = switchMove;
    if (p.y != target) {
      // Easing by a fraction only creeps closer; the snap makes the heights equal, so the test
      // above can stop further writes.
      p.y = std::abs(target - p.y) < 1e-4f ? target : p.y + (target - p.y) * step;
      node->transform().setLocalPosition(p);
    }
  }
}

namespace {
const auto ironSightsReflection = ft::reflect<IronSights>("IronSights")
                                      .field("reloading", &IronSights::reloading)
                                      .field("switchMove", &IronSights::switchMove)
                                      .field("gunObj", &IronSights::gunObj)
                                      .field("gun", &IronSights::gun)
                                      .field("weapon", &IronSights::weapon)
                                      .field("gunMoveSpeed", &IronSights::gunMoveSpeed);
}  // namespace

}  // namespace ft
