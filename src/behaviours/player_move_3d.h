#pragma once
// A test walker: every frame turns its object with the horizontal input axis, moves it
// forward with the vertical one and tells the animation controller whether it walks.

#include "platform/engine/animation/animator.h"
#include "platform/engine/core/component.h"

namespace game {

class PlayerMove3D : public ft::Component {
 public:
  static constexpr float kTurnSpeed = 150.0f;  // degrees per second at full input
  static constexpr float kMoveSpeed = 5.0f;    // units per second at full input

  ft::Handle<ft::Animator> anim;

 protected:
  void update() override;
};

}  // namespace game
