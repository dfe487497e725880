#include "level/time_format.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>

namespace game {

namespace {
// Clamped so that a huge or non-finite value still formats instead of overflowing.
int64_t toWhole(double v) {
  if (std::isnan(v)) return 0;
  constexpr double limit = 9.0e15;
  if (v > limit) return static_cast<int64_t>(limit);
  if (v < -limit) return static_cast<int64_t>(-limit);
  return static_cast<int64_t>(v);
}
}  // namespace

std::string formatMinutesSeconds(float time) {
  const double t = time;
  const int64_t minutes = toWhole(std::floor(t / 60.0));
  const int64_t seconds = toWhole(std::trunc(t)) % 60;
  auto twoDigits = [](int64_t v) {
    return v < 0 ? fmt::format("-{:02}", -v) : fmt::format("{:02}", v);
  };
  return twoDigits(minutes) + ":" + twoDigits(seconds);
}

std::string formatWholeNumber(double value) {
  const int64_t whole = toWhole(std::round(value));  // std::round: halves away from zero
  if (whole == 0) return {};
  return std::to_string(whole);
}

}  // namespace game
