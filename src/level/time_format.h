#pragma once
// Number formats of the level's displays: minutes and seconds of the level timer, and the
// whole-number pattern of the count-ups.

#include <string>

namespace game {

// "{0:00}:{1:00}": minutes rounded toward minus infinity, then the truncated whole seconds
// modulo 60 with the sign of `time` (so -0.02 gives "-01:00").
std::string formatMinutesSeconds(float time);

// The pattern "####": the nearest whole number, halves away from zero, no grouping, and an
// empty text when that number is 0.
std::string formatWholeNumber(double value);

}  // namespace game
