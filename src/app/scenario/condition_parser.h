#pragma once
// Reads one expectation clause (`int KEY OP VALUE`, `ad WHAT`, ...) into a Condition. The
// Parser calls it for `expect` lines and for the condition of `until`, while it builds a
// Script; faults are thrown as SyntaxError.

#include <set>
#include <span>
#include <string>

#include "app/scenario/lexer.h"
#include "app/scenario/script.h"

namespace ft::scenario {

class ConditionParser {
 public:
  // lead is the command the clause belongs to ("expect" or "until"), tail what follows the
  // clause in its usage (" within S" for until); both only shape messages.
  static Condition parse(std::span<const Token> tokens, const std::string& lead,
                         const std::string& tail, const std::set<std::string>& variables);
};

}  // namespace ft::scenario
