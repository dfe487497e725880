#pragma once
// A decorative spin: turns its object every frame by fixed angles about its own axes.
// Degrees per frame, not per second.

#include "platform/engine/core/component.h"

namespace game {

class rotate : public ft::Component {
 public:
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

 protected:
  void update() override;
};

}  // namespace game
