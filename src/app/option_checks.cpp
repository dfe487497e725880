/*
 * Builds CLI11 validators around the readers of number_text.h. A callback returns an empty string
 * to accept the text and a message to refuse it, and leaves the text itself unchanged. The bounds
 * are captured by value because the validator outlives the call that made it.
 */
#include "app/option_checks.h"

#include <fmt/format.h>

#include <cmath>

#include "app/number_text.h"

namespace ft::app {

CLI::Validator wholeNumberIn(int64_t low, int64_t high) {
  return CLI::Validator(
      [low, high](std::string& text) -> std::string {
        if (parseWhole(text, low, high)) return {};
        return fmt::format("expected a whole number from {} to {}, got '{}'", low, high, text);
      },
      fmt::format("INT in [{} - {}]", low, high));
}

CLI::Validator unsignedNumber() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        if (parseUnsigned(text)) return {};
        return fmt::format("expected a whole number from 0 to {}, got '{}'", UINT64_MAX, text);
      },
      "UINT");
}

CLI::Validator realIn(double low, double high) {
  return CLI::Validator(
      [low, high](std::string& text) -> std::string {
        const auto value = parseReal(text);
        // parseReal lets "inf" through, so isfinite turns it away here whatever the bounds are.
        if (value && std::isfinite(*value) && *value >= low && *value <= high) return {};
        return fmt::format("expected a number from {:g} to {:g}, got '{}'", low, high, text);
      },
      fmt::format("NUMBER in [{:g} - {:g}]", low, high));
}

}  // namespace ft::app
