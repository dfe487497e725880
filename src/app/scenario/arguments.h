#pragma once
// The tokens after a command's name, with typed readers that fail with a message naming the
// command and, where the count is wrong, its usage. The Parser and ConditionParser read every
// argument through it; faults are thrown as SyntaxError.

#include <cstdint>
#include <initializer_list>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "app/scenario/expression_parser.h"
#include "app/scenario/lexer.h"
#include "app/scenario/script.h"

namespace ft::scenario {

class Arguments {
 public:
  // name prefixes every message ("frames", "expect slot"); usage is the command's full form.
  Arguments(std::span<const Token> tokens, std::string name, std::string usage);

  std::size_t size() const { return tokens_.size(); }
  const Token& operator[](std::size_t i) const { return tokens_[i]; }
  std::span<const Token> from(std::size_t i) const { return tokens_.subspan(i); }

  void requireCount(std::size_t count) const;
  void requireCount(std::size_t least, std::size_t most) const;

  std::int64_t wholeNumber(std::size_t i, std::int64_t least, std::int64_t most) const;
  // A number of seconds, at least 0, or above 0 when positive is set.
  double seconds(std::size_t i, bool positive = false) const;
  const std::string& text(std::size_t i) const { return tokens_[i].text; }
  FieldPath fieldPath(std::size_t i) const;
  CompareOp compareOp(std::size_t i) const;
  // The tokens from i to the end as one VALUE.
  Expr value(std::size_t i, const std::set<std::string>& variables) const;

  // One of the words in choices; what names the kind of word in the message ("input").
  template <class E>
  E keyword(std::size_t i, std::string_view what,
            std::initializer_list<std::pair<std::string_view, E>> choices) const {
    const Token& token = tokens_[i];
    std::string listed;
    for (const auto& [word, value] : choices) {
      if (token.kind != Token::Kind::Quoted && token.text == word) return value;
      listed += listed.empty() ? "" : ", ";
      listed += word;
    }
    fail("unknown " + std::string(what) + " " + describe(token) + " (expected one of " + listed +
         ")");
  }

  [[noreturn]] void fail(const std::string& message) const;
  [[noreturn]] void failCount() const;

  // How a token is named in messages: "word", or quoted "text" for a quoted one.
  static std::string describe(const Token& token);

 private:
  std::span<const Token> tokens_;
  std::string name_;
  std::string usage_;
};

}  // namespace ft::scenario
