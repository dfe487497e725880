#pragma once
// A marker for the flight AI: its position and `FixedFloor` are read by the AI; no
// behaviour of its own.

#include "platform/engine/core/component.h"

namespace game {

class BattleCenter : public ft::Component {
 public:
  bool FixedFloor = true;
};

}  // namespace game
