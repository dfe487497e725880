/*
 * Passes a component's requests for timed routines and delayed calls on to its World, and names
 * lifecycle states as text. The component itself stores only its enabled flag here. Requests reach
 * the World through the owning object, so a component must be attached to a GameObject before it
 * makes one.
 */
#include "platform/engine/core/component.h"

#include "platform/engine/core/world.h"
#include "platform/engine/reflect/type_info.h"

namespace ft {

const char* lifeStateName(LifeState s) {
  switch (s) {
    case LifeState::Created:
      return "created";
    case LifeState::Awake:
      return "awake";
    case LifeState::Enabled:
      return "enabled";
    case LifeState::Started:
      return "started";
    case LifeState::Destroying:
      return "destroying";
    case LifeState::Freed:
      return "freed";
  }
  // Reached only by a value outside the enumerators, such as 6 cast to LifeState.
  return "?";
}

Component::~Component() = default;

void Component::setEnabled(bool e) {
  // A repeated value stops here, so the World hears only of real changes; enabled() already gives
  // the new value when it does.
  if (enabled_ == e) return;
  enabled_ = e;
  world().componentEnabledChanged(*this);
}

RoutineId Component::startRoutine(Routine routine) {
  return world().startRoutine(*this, {}, std::move(routine));
}

RoutineId Component::startRoutine(std::string name, Routine routine) {
  return world().startRoutine(*this, std::move(name), std::move(routine));
}

void Component::stopRoutine(std::string_view name) { world().stopRoutine(*this, name); }
void Component::stopRoutine(RoutineId id) { world().stopRoutine(id); }
void Component::stopAllRoutines() { world().stopRoutines(*this); }

void Component::invoke(std::string_view operation, float delay) {
  // A component without a reflected class has a null type_, so it takes the error path and nothing
  // is scheduled.
  const OpInfo* op = type_ ? type_->op(operation) : nullptr;
  if (!op) {
    world().log().error("invoke: " + (type_ ? type_->name : std::string("component")) +
                        " has no operation '" + std::string(operation) + "'");
    return;
  }
  world().invoke(*this, *op, delay);
}

void Component::cancelInvoke(std::string_view operation) { world().cancelInvoke(*this, operation); }

}  // namespace ft
