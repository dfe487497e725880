#pragma once
// A self-destruct timer: when the scene starts it schedules the destruction of its own
// object after `Time` seconds of game time.

#include "platform/engine/core/component.h"

namespace game {

class destroyME : public ft::Component {
 public:
  float Time = 0.0f;

 protected:
  void start() override;
};

}  // namespace game
