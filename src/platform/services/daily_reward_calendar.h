#pragma once
// A 7-day reward calendar on the device clock, used by the game's menu screens (button
// handlers) and by the scenario runner's `claim-day`. One reward can be claimed per calendar
// day (local time): the first claim is day 1; a claim on the calendar day after the previous
// claim is the next day (after day 7, day 1 again); a claim after a missed calendar day starts
// over at day 1. A clock that went back before the last claim day allows nothing until that
// day has passed. The calendar keeps its own keys in the preferences store ("DailyReward.Day",
// the last claimed day 1..7, 0 never; "DailyReward.LastClaimDate", the local calendar date of
// that claim as days since 1970-01-01), never the game's, and reports the claimed day to the
// game's grant hook. The clock is injectable for tests.

#include <chrono>
#include <cstdint>
#include <functional>

#include "platform/engine/core/world_service.h"

namespace ft {

class DailyRewardCalendar : public WorldService {
 public:
  static constexpr const char* kDayKey = "DailyReward.Day";
  static constexpr const char* kDateKey = "DailyReward.LastClaimDate";
  static constexpr int kDays = 7;

  explicit DailyRewardCalendar(World& world);
  std::function<void(int day)> onClaimed;                        // the game's grant hook
  std::function<std::chrono::system_clock::time_point()> clock;  // default: system clock

  int claimableDay() const;  // 1..7, or 0 when nothing can be claimed today
  bool claim();              // claims today's reward, if any, and reports it
  // The calendar reports day `day` claimed: calls onClaimed(day), whatever the day.
  void reportClaimed(int day);

  // The local calendar date of `t` as days since 1970-01-01.
  static int32_t localDate(std::chrono::system_clock::time_point t);

 private:
  int32_t today() const;
};

}  // namespace ft
