#pragma once
// Puts the game clock back to normal speed when its scene starts (scenes reached from a
// paused level or a slow-motion finish). milTime is kept for the scene data and unused.

#include "platform/engine/core/component.h"

namespace game {

class counter : public ft::Component {
 public:
  float milTime = 0.0f;

 protected:
  void start() override;
};

}  // namespace game
