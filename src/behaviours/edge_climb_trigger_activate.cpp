/*
 * Enables the referenced trigger whenever a collider enters; an unset reference is skipped, and
 * repeated entries merely enable it again.
 */
#include "behaviours/edge_climb_trigger_activate.h"

#include "platform/engine/reflect/reflect.h"

namespace game {

namespace {
const auto edgeClimbTriggerActivateReflection =
    ft::reflect<EdgeClimbTriggerActivate>("EdgeClimbTriggerActivate")
        .field("triggerToActivate", &EdgeClimbTriggerActivate::triggerToActivate);
}

void EdgeClimbTriggerActivate::onTriggerEnter(ft::Collider& /*other*/) {
  if (triggerToActivate) triggerToActivate->setEnabled(true);
}

}  // namespace game
