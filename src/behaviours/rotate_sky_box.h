#pragma once
// Turns the scene's sky: every frame the sky material's "_Rotation" becomes the game time
// since start times `speedMultiplier`. Back (a button target) loads build position 0.

#include "platform/engine/core/component.h"

namespace game {

class RotateSkyBox : public ft::Component {
 public:
  float speedMultiplier = 0.0f;  // degrees per second

  void Back();

 protected:
  void update() override;
};

}  // namespace game
