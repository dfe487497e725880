#pragma once
// A 7-day reward calendar on the device clock. It keeps its own keys in the preferences
// store ("DailyReward.*", never the game's) and reports the claimed day (1..7) to the
// game's grant hook. The clock is injectable for tests.

#include <chrono>
#include <functional>

#include "platform/engine/core/world_service.h"

namespace ft {

class DailyRewardCalendar : public WorldService {
 public:
  explicit DailyRewardCalendar(World& world);
  std::function<void(int day)> onClaimed;                    // the game's grant hook
  std::function<std::chrono::system_clock::time_point()> clock;  // default: system clock

  int claimableDay() const;  // 1..7, or 0 when today's reward was claimed
  bool claim();              // claims today's reward, if any
  void reportClaimed(int day);  // the calendar reports day `day` claimed
};

}  // namespace ft
