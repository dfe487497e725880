#pragma once
// Two buttons of the mode chooser that load scenes by build position: Itly the menu hub
// (position 1), MAx the scene at position 2. No behaviour of its own.

#include "platform/engine/core/component.h"

namespace game {

class modee : public ft::Component {
 public:
  void Itly();
  void MAx();
};

}  // namespace game
