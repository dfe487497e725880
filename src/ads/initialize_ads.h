#pragma once
// Makes sure the ad controller exists when its scene loads (creation step): reading the
// controller's instance creates it from its template the first time.

#include "platform/engine/core/component.h"

namespace game {

class InitializeAds : public ft::Component {
 protected:
  void awake() override;
};

}  // namespace game
