#pragma once
// Activates one child of its object, drawn uniformly when the scene starts (a random prop
// variant). An object without children is left alone.

#include "platform/engine/core/component.h"

namespace game {

class rips : public ft::Component {
 public:
  int chosen() const { return Tips; }

 protected:
  void start() override;

 private:
  static const bool reflected_;
  int Tips = 0;
};

}  // namespace game
