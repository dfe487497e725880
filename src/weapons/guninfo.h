#pragma once
// The component on each gun button of the in-level gun panel: the weapon slot the button
// selects. Written by PlayerWeapons::SelectUnlockedGuns, read by the button's click action.

#include "platform/engine/core/component.h"

namespace game {

class guninfo : public ft::Component {
 public:
  int GunInfo = 0;
};

}  // namespace game
