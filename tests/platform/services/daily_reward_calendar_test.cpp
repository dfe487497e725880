// The 7-day calendar on an injected clock: one claim per calendar day, 1..7 then round again,
// a missed day starts over, and only its own keys in the store.
#include "platform/services/daily_reward_calendar.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "platform/engine/core/world.h"

namespace {

using namespace std::chrono;

class Calendar : public ::testing::Test {
 protected:
  void SetUp() override {
    calendar.clock = [this] { return now; };
    calendar.onClaimed = [this](int day) { granted.push_back(day); };
  }
  // Noon UTC is the same calendar date in every time zone within 11 hours of it.
  static system_clock::time_point noon(int y, unsigned m, unsigned d) {
    return sys_days(year(y) / month(m) / day(d)) + hours(12);
  }
  void advanceDays(int n) { now += hours(24 * n); }

  ft::World world;
  ft::DailyRewardCalendar& calendar = world.service<ft::DailyRewardCalendar>();
  system_clock::time_point now = noon(2026, 3, 1);
  std::vector<int> granted;
};

TEST_F(Calendar, ConsecutiveDaysRunOneToSevenThenStartAgain) {
  for (int i = 0; i < 9; ++i) {
    EXPECT_TRUE(calendar.claim()) << "day " << i;
    advanceDays(1);
  }
  EXPECT_EQ(granted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 1, 2}));
}

TEST_F(Calendar, OneClaimPerCalendarDay) {
  EXPECT_EQ(calendar.claimableDay(), 1);
  EXPECT_TRUE(calendar.claim());
  EXPECT_EQ(calendar.claimableDay(), 0);
  now += hours(11);  // 23:00 UTC, still the same date here
  EXPECT_FALSE(calendar.claim());
  EXPECT_EQ(granted, (std::vector<int>{1}));
  advanceDays(1);
  EXPECT_EQ(calendar.claimableDay(), 2);
}

TEST_F(Calendar, AMissedDayStartsOverAtDayOne) {
  for (int i = 0; i < 4; ++i) {
    calendar.claim();
    advanceDays(1);
  }
  advanceDays(1);  // nothing claimed on this day
  EXPECT_EQ(calendar.claimableDay(), 1);
  calendar.claim();
  EXPECT_EQ(granted, (std::vector<int>{1, 2, 3, 4, 1}));
}

TEST_F(Calendar, AClockTurnedBackClaimsNothingUntilTheLastClaimDayHasPassed) {
  calendar.claim();
  advanceDays(1);
  calendar.claim();  // day 2
  advanceDays(-3);
  EXPECT_EQ(calendar.claimableDay(), 0);
  EXPECT_FALSE(calendar.claim());
  advanceDays(4);  // the day after the last claim
  EXPECT_EQ(calendar.claimableDay(), 3);
}

TEST_F(Calendar, KeepsOnlyItsOwnKeysAndSurvivesStrangeStoredValues) {
  world.prefs().setInt("HighScore", 40);
  calendar.claim();
  for (const auto& e : world.prefs().entries()) {
    if (e.key != "HighScore") {
      EXPECT_EQ(e.key.rfind("DailyReward.", 0), 0u) << e.key;
    }
  }
  EXPECT_EQ(world.prefs().getInt("HighScore"), 40);

  advanceDays(1);
  for (int stored : {8, -1, 1000}) {
    world.prefs().setInt(ft::DailyRewardCalendar::kDayKey, stored);
    EXPECT_EQ(calendar.claimableDay(), 1) << stored;
  }
  EXPECT_EQ(world.log().lines().back().level, ft::Log::Level::Error);
}

TEST_F(Calendar, ReportingAClaimedDayPassesItToTheGameAsItIs) {
  calendar.reportClaimed(5);
  calendar.reportClaimed(9);
  EXPECT_EQ(granted, (std::vector<int>{5, 9}));
  EXPECT_EQ(calendar.claimableDay(), 1) << "a report is not a claim of today";
  calendar.onClaimed = nullptr;
  calendar.reportClaimed(1);  // no hook: nothing happens
}

}  // namespace
