#pragma once
// CLI11 checks for the number options of the subcommands, built on the strict readers of
// number_text.h, so that "--levels 0", "--seed -1" or "--max-minutes x" is a usage error
// (exit 2) with a message naming the option, never a wrapped or clamped value.

#include <CLI/CLI.hpp>
#include <cstdint>

namespace ft::app {

CLI::Validator wholeNumberIn(int64_t low, int64_t high);
CLI::Validator unsignedNumber();
// A finite number in [low, high].
CLI::Validator realIn(double low, double high);

}  // namespace ft::app
