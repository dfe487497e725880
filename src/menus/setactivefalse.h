#pragma once
// Hides its scene object a set time after each activation (notices and flashes in the
// menus). Every enable step arms a new delayed CloseME in game time.

#include "platform/engine/core/component.h"

namespace game {

class setactivefalse : public ft::Component {
 public:
  float _Time = 0.0f;

  void CloseME();

 protected:
  void onEnable() override;
};

}  // namespace game
