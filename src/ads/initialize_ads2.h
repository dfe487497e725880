#pragma once
// The second, identical initialiser of the ad controller, carried by other scenes: makes
// sure the controller exists when its scene loads (creation step).

#include "platform/engine/core/component.h"

namespace game {

class InitializeAds2 : public ft::Component {
 protected:
  void awake() override;
};

}  // namespace game
