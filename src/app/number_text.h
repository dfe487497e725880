#pragma once
// Numbers written on the command line, read strictly: the whole text must be the number, and
// a value out of the target's range is refused, never wrapped, clamped or rounded to zero.
// Used by the subcommands' option checks and by `prefs set-int` / `set-float`.

#include <cstdint>
#include <optional>
#include <string_view>

namespace ft::app {

// Decimal integer (optional sign) within [low, high].
std::optional<int64_t> parseWhole(std::string_view text, int64_t low, int64_t high);
// Unsigned decimal integer; "-1" is refused rather than wrapped.
std::optional<uint64_t> parseUnsigned(std::string_view text);
// A decimal or exponent number, or inf / -inf ("1e-45", "-inf", "2.5"); NaN is refused.
std::optional<double> parseReal(std::string_view text);
// As parseReal, then it must be representable as a float: finite values beyond the float
// range and non-zero values that would round to zero are refused.
std::optional<float> parseFloat32(std::string_view text);

}  // namespace ft::app
