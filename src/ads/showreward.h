#pragma once
// A button target on the reward screens: ShowVanta puts the game clock back to normal
// speed; ShowRewardedVideoAd is bound but does nothing.

#include "platform/engine/core/component.h"

namespace game {

class showreward : public ft::Component {
 public:
  void ShowVanta();
  void ShowRewardedVideoAd() {}
};

}  // namespace game
