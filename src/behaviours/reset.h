#pragma once
// A reset button target: ResetScene loads the first scene (build position 0) alone.

#include "platform/engine/core/component.h"

namespace game {

class Reset : public ft::Component {
 public:
  void ResetScene();
};

}  // namespace game
