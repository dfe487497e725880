/*
 * Scales both input axes by frame time, so speed does not depend on frame rate.
 */
#include "behaviours/player_move_3d.h"

#include "platform/engine/core/world.h"
#include "platform/engine/input/input_service.h"
#include "platform/engine/reflect/reflect.h"

namespace game {

namespace {
const auto playerMove3dReflection =
    ft::reflect<PlayerMove3D>("PlayerMove3D").field("anim", &PlayerMove3D::anim);
}

void PlayerMove3D::update() {
  const auto& input = world().service<ft::InputService>();
  const float h = input.axis("Horizontal");
  const float v = input.axis("Vertical");
  const float dt = world().time().deltaTime;
  // The turn comes first, so the move follows the new heading; at full input a 0.02 s frame gives
  // 3 degrees and 0.1 units.
  transform().rotate({0.0f, h * dt * kTurnSpeed, 0.0f}, ft::Space::Self);
  transform().translate({0.0f, 0.0f, v * dt * kMoveSpeed}, ft::Space::Self);
  // Backward input counts as walking too.
  if (anim) anim->setBool("Walking", v != 0.0f);
}

}  // namespace game
