#pragma once
// Switches on another trigger the first time any collider enters its own trigger, and
// never switches it off again. Runs from the engine's trigger callback.

#include "platform/engine/core/component.h"
#include "platform/engine/physics/collider.h"

namespace game {

class EdgeClimbTriggerActivate : public ft::Component {
 public:
  ft::Handle<ft::BoxCollider> triggerToActivate;

 protected:
  void onTriggerEnter(ft::Collider& other) override;
};

}  // namespace game
