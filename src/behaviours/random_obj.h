#pragma once
// Activates one of the first `Range` children of its object, drawn when the scene starts.
// A draw beyond the children activates nothing.

#include "platform/engine/core/component.h"

namespace game {

class randomObj : public ft::Component {
 public:
  int Range = 0;

 protected:
  void start() override;
};

}  // namespace game
