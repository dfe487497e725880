#include "app/scenario/parse_error.h"

#include <fmt/format.h>

#include <utility>

namespace ft::scenario {

namespace {

std::string describe(const std::string& path, int line, const std::string& message) {
  if (line <= 0) return fmt::format("{}: {}", path, message);
  return fmt::format("{}:{}: {}", path, line, message);
}

}  // namespace

ParseError::ParseError(std::string path, int line, std::string message)
    : std::runtime_error(describe(path, line, message)),
      path_(std::move(path)),
      line_(line),
      message_(std::move(message)) {}

}  // namespace ft::scenario
