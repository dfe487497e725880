#pragma once
// Hands the daily-reward calendar's claims to the store: when the calendar reports a claimed
// day, that day's grant is added. Placed in the menu hub; the level manager registers the
// same grants when a level starts.

#include "platform/engine/core/component.h"

namespace ft {
class World;
}

namespace game {

class DailyRewardGrants : public ft::Component {
 public:
  // Points the calendar's claim hook at the grants while `owner` exists.
  static void registerWith(ft::World& world, const ft::Component& owner);

 protected:
  void start() override;
};

}  // namespace game
