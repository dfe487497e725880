/*
 * Reads the arguments of one scenario command from its tokens, converting them on request to
 * numbers, field paths, operators or expressions. Bad input ends in a SyntaxError that starts with
 * the command's name, and parser errors are caught and thrown again in that form. Most readers
 * index the tokens without a check, so requireCount has to be called first.
 */
#include "app/scenario/arguments.h"

#include <fmt/format.h>

#include <limits>

namespace ft::scenario {

// The span does not own the tokens, so they must outlive this object.
Arguments::Arguments(std::span<const Token> tokens, std::string name, std::string usage)
    : tokens_(tokens), name_(std::move(name)), usage_(std::move(usage)) {}

void Arguments::requireCount(std::size_t count) const { requireCount(count, count); }

// Both bounds are inclusive.
void Arguments::requireCount(std::size_t least, std::size_t most) const {
  if (tokens_.size() < least || tokens_.size() > most) failCount();
}

std::int64_t Arguments::wholeNumber(std::size_t i, std::int64_t least, std::int64_t most) const {
  const Token& token = tokens_[i];
  std::optional<Literal> number;
  if (token.kind == Token::Kind::Number) number = ExpressionParser::parseNumber(token.text);
  // A number that parses as a decimal holds no int64_t, so it is refused here even when its value
  // is whole.
  const auto* whole = number ? std::get_if<std::int64_t>(&*number) : nullptr;
  if (!whole || *whole < least || *whole > most) {
    std::string wanted = "a whole number";
    // Bounds are named only when they tell the user something: 1 and 10 give "a whole number from
    // 1 to 10", while a negative lower bound or an upper one at or above the int32 maximum is left
    // out.
    if (least >= 0) wanted += fmt::format(" from {}", least);
    if (most < std::numeric_limits<std::int32_t>::max()) wanted += fmt::format(" to {}", most);
    fail(fmt::format("expected {}, got {}", wanted, describe(token)));
  }
  return *whole;
}

double Arguments::seconds(std::size_t i, bool positive) const {
  const Token& token = tokens_[i];
  std::optional<Literal> number;
  if (token.kind == Token::Kind::Number) number = ExpressionParser::parseNumber(token.text);
  // Starts below zero so that a literal of neither type is refused by the check below.
  double value = -1;
  if (number) {
    if (const auto* whole = std::get_if<std::int64_t>(&*number)) value = double(*whole);
    if (const auto* decimal = std::get_if<double>(&*number)) value = *decimal;
  }
  if (!number || value < 0 || (positive && value == 0)) {
    fail(fmt::format("expected a number of seconds {}, got {}", positive ? "above 0" : "from 0",
                     describe(token)));
  }
  return value;
}

FieldPath Arguments::fieldPath(std::size_t i) const {
  const Token& token = tokens_[i];
  // Quotes mark plain text, so a quoted token is refused even if its content would parse as a
  // path.
  if (token.kind == Token::Kind::Quoted)
    fail(fmt::format("expected CLASS.PATH, got {}", describe(token)));
  try {
    return ExpressionParser::parseFieldPath(token.text);
  } catch (const SyntaxError& error) {
    fail(error.what());
  }
}

CompareOp Arguments::compareOp(std::size_t i) const {
  return keyword<CompareOp>(i, "comparison",
                            {{"=", CompareOp::Equal},
                             {"!=", CompareOp::NotEqual},
                             {"<", CompareOp::Less},
                             {"<=", CompareOp::LessEqual},
                             {">", CompareOp::Greater},
                             {">=", CompareOp::GreaterEqual}});
}

// Takes every token from i to the end, so the value must be the last argument. It checks i itself,
// which makes a missing value a count error.
Expr Arguments::value(std::size_t i, const std::set<std::string>& variables) const {
  if (i >= tokens_.size()) failCount();
  try {
    return ExpressionParser::parseValue(tokens_.subspan(i), variables);
  } catch (const SyntaxError& error) {
    fail(error.what());
  }
}

// Must not return: wholeNumber dereferences its pointer right after the check that calls this.
void Arguments::fail(const std::string& message) const {
  throw SyntaxError(fmt::format("{}: {}", name_, message));
}

void Arguments::failCount() const {
  fail(fmt::format("wrong number of arguments (usage: {})", usage_));
}

// The word "quoted" shows why "5" in quotes was not taken as a number.
std::string Arguments::describe(const Token& token) {
  return fmt::format("{}\"{}\"", token.kind == Token::Kind::Quoted ? "quoted " : "", token.text);
}

}  // namespace ft::scenario
