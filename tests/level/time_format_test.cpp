/*
 * Pins the exact text of two number formatters, one for minutes and seconds and one for whole
 * numbers, including negative, zero and non-finite input.
 */
#include "level/time_format.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Minutes round down while seconds are cut toward zero: -61.5 gives minute -2 and second -1, hence
// "-02:-01".
TEST(TimeFormat, MinutesAndSeconds) {
  struct Case {
    float time;
    const char* text;
  } cases[] = {
      {125.7f, "02:05"}, {59.99f, "00:59"}, {3600.0f, "60:00"}, {-0.02f, "-01:00"},
      {0.0f, "00:00"},   {61.0f, "01:01"},  {89.98f, "01:29"},  {-61.5f, "-02:-01"},
  };
  for (auto c : cases) EXPECT_EQ(game::formatMinutesSeconds(c.time), c.text) << c.time;
}

TEST(TimeFormat, NonFiniteTimesStillFormat) {
  EXPECT_FALSE(game::formatMinutesSeconds(std::numeric_limits<float>::infinity()).empty());
  EXPECT_FALSE(game::formatMinutesSeconds(-std::numeric_limits<float>::infinity()).empty());
  EXPECT_EQ(game::formatMinutesSeconds(std::numeric_limits<float>::quiet_NaN()), "00:00");
}

// Halves round away from zero, and a result of zero gives empty text.
TEST(TimeFormat, WholeNumberPattern) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {2550.0, "2550"}, {0.0, ""},  {0.4, ""},        {0.5, "1"},
      {-0.5, "-1"},     {2.5, "3"}, {1274.6, "1275"}, {-0.49, ""},
  };
  for (auto c : cases) EXPECT_EQ(game::formatWholeNumber(c.value), c.text) << c.value;
}

}  // namespace
