#pragma once
// A target that AimManager1.Shoot can kill: Die destroys the object `me` names. Called from
// the registry's Shoot (a button) only.

#include "platform/engine/core/component.h"
#include "platform/engine/core/handle.h"

namespace game {

class Enemy1 : public ft::Component {
 public:
  ft::Handle<ft::GameObject> me;

  void Die();
};

}  // namespace game
