#pragma once
// The damage indicators of a World that are enabled on active objects, kept by the indicators
// themselves (added when enabled, removed when disabled), so that a shot at the player finds
// them without walking every object of the level: soldiers hit the player several times a
// frame in a large fight.

#include <vector>

#include "platform/engine/core/member_list.h"
#include "platform/engine/core/world_service.h"

namespace ft {

class DamageIndicator;

class DamageIndicators : public WorldService {
 public:
  explicit DamageIndicators(World& world);

  void add(DamageIndicator& indicator) { enabled_.add(indicator); }
  void remove(DamageIndicator& indicator) { enabled_.remove(indicator); }
  // In the order they were enabled. One whose object is being destroyed stays here until its
  // destruction disables it: callers that must skip it check GameObject::destroying().
  const std::vector<DamageIndicator*>& enabled() const { return enabled_.items(); }

 private:
  MemberList<DamageIndicator> enabled_;
};

}  // namespace ft
