#pragma once
// Releases a carried pickup: 3 s of game time after it starts, its object becomes a top-level
// object where it stands and its former parent is destroyed.

#include "platform/engine/core/component.h"

namespace game {

class activeGrande : public ft::Component {
 public:
  static constexpr float kReleaseDelay = 3.0f;

 protected:
  void start() override;

 private:
  ft::Routine release();
};

}  // namespace game
