#pragma once
// Reads the VALUE expressions and CLASS.PATH field paths of scenario commands. The Parser
// hands it the tokens of a VALUE (spaced, glued or both) while it builds a Script; faults
// come back as SyntaxError, which the Parser turns into a ParseError at the line.

#include <optional>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/scenario/lexer.h"
#include "app/scenario/script.h"

namespace ft::scenario {

class SyntaxError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ExpressionParser {
 public:
  // tokens is the whole VALUE; variables holds the names bound by earlier lets.
  static Expr parseValue(std::span<const Token> tokens, const std::set<std::string>& variables);

  // `CLASS.PATH` written as one word.
  static FieldPath parseFieldPath(std::string_view text);

  // A number as written in the file: Literal holding std::int64_t or double; empty when
  // text is not a number or out of range.
  static std::optional<Literal> parseNumber(std::string_view text);

  // letters, digits and _, not starting with a digit
  static bool isIdentifier(std::string_view text);
};

}  // namespace ft::scenario
