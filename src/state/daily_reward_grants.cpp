/*
 * Connects claimed calendar days to the preferences store by installing a callback that calls
 * applyDailyGrant().
 */
#include "state/daily_reward_grants.h"

#include "platform/engine/core/world.h"
#include "platform/engine/reflect/reflect.h"
#include "platform/services/daily_reward_calendar.h"
#include "state/progress.h"

namespace game {

namespace {
const auto dailyRewardGrantsReflection = ft::reflect<DailyRewardGrants>("DailyRewardGrants");
}

// The hook is assigned, not added to a list, so a later registration replaces the earlier one and
// a claim is not granted twice.
void DailyRewardGrants::registerWith(ft::World& world, const ft::Component& owner) {
  ft::Handle<ft::Component> guard(&owner);
  ft::World* w = &world;
  world.service<ft::DailyRewardCalendar>().onClaimed = [guard, w](int day) {
    // The handle stops resolving once the owner is destroyed, and claims after that are ignored by
    // this hook.
    if (!guard) return;
    applyDailyGrant(w->prefs(), day);
  };
}

void DailyRewardGrants::start() { registerWith(world(), *this); }

}  // namespace game
