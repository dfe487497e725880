/*
 * Works out the reward day from two stored numbers, the last claimed day and its date, compared
 * with today's local date. claimableDay() only reads; claim() stores the new day and date and then
 * calls the grant hook.
 */
#include "platform/services/daily_reward_calendar.h"

#include <ctime>
#include <string>

#include "platform/engine/core/world.h"

namespace ft {

DailyRewardCalendar::DailyRewardCalendar(World& world)
    : WorldService(world), clock([] { return std::chrono::system_clock::now(); }) {}

int32_t DailyRewardCalendar::localDate(std::chrono::system_clock::time_point t) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(t);
  std::tm local{};
  localtime_r(&seconds, &local);
  const std::chrono::year_month_day date{
      std::chrono::year(local.tm_year + 1900),
      std::chrono::month(static_cast<unsigned>(local.tm_mon + 1)),
      std::chrono::day(static_cast<unsigned>(local.tm_mday))};
  // Counting whole calendar days makes neighbouring dates differ by exactly 1, across month ends
  // and clock changes too: local 1970-02-01 gives 31.
  return static_cast<int32_t>(std::chrono::sys_days(date).time_since_epoch().count());
}

int32_t DailyRewardCalendar::today() const {
  return localDate(clock ? clock() : std::chrono::system_clock::now());
}

int DailyRewardCalendar::claimableDay() const {
  const Preferences& prefs = world().prefs();
  const int32_t last = prefs.getInt(kDayKey);
  if (last == 0) return 1;
  if (last < 1 || last > kDays) {
    // Not a value this calendar writes: start over rather than guess.
    world().log().error("DailyReward: stored day " + std::to_string(last) +
                        " is outside 1..7; the calendar starts over at day 1");
    return 1;
  }
  // 64 bits wide, so that lastDate + 1 cannot overflow whatever is stored.
  const int64_t lastDate = prefs.getInt(kDateKey);
  const int64_t now = today();
  if (now <= lastDate) return 0;  // claimed today, or the clock went back
  // After day 3 this gives 3 % 7 + 1 = 4, after day 7 it gives 0 + 1 = 1.
  if (now == lastDate + 1) return last % kDays + 1;
  return 1;
}

bool DailyRewardCalendar::claim() {
  const int day = claimableDay();
  if (day == 0) return false;
  Preferences& prefs = world().prefs();
  // Stored before the hook runs, so a claimableDay() call from within the hook already sees this
  // claim.
  prefs.setInt(kDayKey, day);
  prefs.setInt(kDateKey, today());
  reportClaimed(day);
  return true;
}

void DailyRewardCalendar::reportClaimed(int day) {
  // Copied: the grant may replace the hook.
  if (auto grant = onClaimed) grant(day);
}

}  // namespace ft
