#pragma once
// A supply crate's landing: the first collision of its body freezes it where it landed (its
// rigid body becomes kinematic), unless chk is set in the scene. Physics contacts only.

#include "platform/engine/core/component.h"

namespace game {

class cratesettings : public ft::Component {
 public:
  bool chk = false;

 protected:
  void onCollisionEnter(const ft::Collision& collision) override;
};

}  // namespace game
