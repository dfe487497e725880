/*
 * Turns parsed literals, field paths, expressions and comparison operators back into script-like
 * text. The Expr overload recurses through its operands and hands each leaf to LeafText through
 * std::visit, which picks the spelling for the alternative held. No state is kept between calls.
 */
#include "app/scenario/script.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

namespace ft::scenario {

namespace {

// to_chars without a precision gives the shortest text that reads back as the same double, which
// fits easily in 64 bytes. 0.5 stays "0.5" and 1e+30 already has its "e"; infinities and NaN get
// no suffix.
std::string decimal(double value) {
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, ec == std::errc() ? end : buffer);
  // Keep a decimal recognisable as one: 2.0 reads back as a decimal, not as 2.
  if (std::isfinite(value) && text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

// Only the quote and the backslash gain a backslash: a"b comes out as "a\"b". Other characters,
// line breaks included, are copied unchanged.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

struct LeafText {
  std::string operator()(const Literal& literal) const { return toString(literal); }
  std::string operator()(const PrefRef& pref) const {
    return fmt::format("{}:{}", pref.kind == PrefKind::Int ? "int" : "float", pref.key);
  }
  std::string operator()(const VariableRef& variable) const {
    return fmt::format("${}", variable.name);
  }
  std::string operator()(const FieldPath& path) const { return toString(path); }
};

}  // namespace

std::string toString(const Literal& literal) {
  if (const auto* whole = std::get_if<std::int64_t>(&literal)) return std::to_string(*whole);
  if (const auto* number = std::get_if<double>(&literal)) return decimal(*number);
  if (const auto* flag = std::get_if<bool>(&literal)) return *flag ? "true" : "false";
  // Text is what remains after the three tests above; a new alternative in Literal without its own
  // test would make this std::get throw.
  return quoted(std::get<std::string>(literal));
}

std::string toString(const FieldPath& path) {
  std::string text = path.className;
  for (const PathSegment& segment : path.segments) {
    text += '.';
    text += segment.name;
    // isChild is not consulted, because such a segment already carries the name "child": Door with
    // child[2] and text gives "Door.child[2].text".
    if (segment.index) text += fmt::format("[{}]", *segment.index);
  }
  return text;
}

// Operands are indexed unchecked, so the tree must hold two for a binary kind and one for Negate.
// Negating the literal 1 gives "(-1)", while a literal -1 gives "-1".
std::string toString(const Expr& expr) {
  switch (expr.kind) {
    case Expr::Kind::Leaf:
      return std::visit(LeafText{}, expr.leaf);
    case Expr::Kind::Negate:
      return fmt::format("(-{})", toString(expr.operands[0]));
    case Expr::Kind::Add:
      return fmt::format("({} + {})", toString(expr.operands[0]), toString(expr.operands[1]));
    case Expr::Kind::Subtract:
      return fmt::format("({} - {})", toString(expr.operands[0]), toString(expr.operands[1]));
    case Expr::Kind::Multiply:
      return fmt::format("({} * {})", toString(expr.operands[0]), toString(expr.operands[1]));
  }
  return {};
}

std::string toString(CompareOp op) {
  switch (op) {
    case CompareOp::Equal:
      return "=";
    case CompareOp::NotEqual:
      return "!=";
    case CompareOp::Less:
      return "<";
    case CompareOp::LessEqual:
      return "<=";
    case CompareOp::Greater:
      return ">";
    case CompareOp::GreaterEqual:
      return ">=";
  }
  return {};
}

}  // namespace ft::scenario
