/*
 * Turns text into numbers and gives an empty optional for text it does not accept. The readers
 * work on a trimmed view and demand that the conversion stop exactly at the end of that view,
 * which is how trailing junk is found. The integer readers go through std::from_chars, the real
 * one through strtod behind a filter on characters, and parseFloat32 narrows what parseReal
 * returns.
 */
#include "app/number_text.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace ft::app {

namespace {

// Strips spaces and tabs; a newline stays and makes the parse fail. The result points into the
// caller's buffer.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// b must already be in lower case, since only a is folded.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
  return true;
}

}  // namespace

std::optional<int64_t> parseWhole(std::string_view text, int64_t low, int64_t high) {
  text = trimmed(text);
  // std::from_chars accepts no leading plus, so it is dropped here.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // For "12x" from_chars succeeds but stops at the x, so the end must be compared too.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < low || value > high) return std::nullopt;
  return value;
}

std::optional<uint64_t> parseUnsigned(std::string_view text) {
  text = trimmed(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // For an unsigned type from_chars takes no minus sign, so "-1" matches nothing and sets ec.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<double> parseReal(std::string_view text) {
  text = trimmed(text);
  std::string_view body = text;
  bool negative = false;
  if (!body.empty() && (body.front() == '-' || body.front() == '+')) {
    negative = body.front() == '-';
    body.remove_prefix(1);
  }
  // Tested before the character filter, which would refuse the letters.
  if (equalsIgnoringCase(body, "inf") || equalsIgnoringCase(body, "infinity")) {
    return negative ? -std::numeric_limits<double>::infinity()
                    : std::numeric_limits<double>::infinity();
  }
  // Only plain decimal forms: no hexadecimal, no "nan", no leading or trailing junk.
  if (body.empty()) return std::nullopt;
  // The filter still passes text such as "1-2"; the end check after strtod refuses that.
  for (char c : body) {
    if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '-' || c == '+'))
      return std::nullopt;
  }
  // strtod needs a terminating null, which a string_view does not promise.
  const std::string copy(text);
  char* end = nullptr;
  // strtod leaves errno alone on success, so an old ERANGE must be cleared first.
  errno = 0;
  const double value = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size() || std::isnan(value)) return std::nullopt;
  // strtod reports ERANGE both for overflow (to inf) and for underflow (to a subnormal or 0);
  // a subnormal is kept, a number that would silently become inf or 0 is refused.
  if (errno == ERANGE && (std::isinf(value) || value == 0.0)) return std::nullopt;
  return value;
}

std::optional<float> parseFloat32(std::string_view text) {
  const std::optional<double> value = parseReal(text);
  if (!value) return std::nullopt;
  // Must come before the range check, which would refuse an infinity that was asked for.
  if (std::isinf(*value)) return static_cast<float>(*value);
  // Compared as a double, before the cast, because converting a value outside the float range is
  // undefined.
  if (std::fabs(*value) > std::numeric_limits<float>::max()) return std::nullopt;
  const float narrowed = static_cast<float>(*value);
  // 1e-50 narrows to 0 and is refused, while a written "0" passes.
  if (narrowed == 0.0f && *value != 0.0) return std::nullopt;
  return narrowed;
}

}  // namespace ft::app
