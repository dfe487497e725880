/*
 * Computes the value of a parsed expression by walking its tree against the world and the
 * variables, and compares two values under one operator. Each step yields an Evaluated, and the
 * first error found ends the walk and is passed up unchanged. Arithmetic and comparison both turn
 * their operands into numbers through asNumber, so booleans and numeric texts count the same in
 * either. Integers stay integers until a float takes part.
 */
#include "app/scenario/evaluator.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

#include "app/scenario/field_access.h"
#include "app/scenario/limits.h"
#include "platform/engine/core/world.h"

namespace ft::scenario {

namespace {

constexpr double kFloatTolerance = 0.0001;

// The number forms of the scenario format: -?digits(.digits)?. from_chars alone would also
// take "inf", "nan", "1e3" and ".5", and a widget showing those shows no number.
bool isDecimal(const std::string& t) {
  // Skips one leading minus. For an empty text i stays 0 and the digits check then refuses it.
  size_t i = t.empty() || t[0] != '-' ? 0 : 1;
  auto digits = [&] {
    size_t from = i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
    return i > from;
  };
  if (!digits()) return false;
  // The comma steps over the point before digits are demanded again, so "5." is refused while
  // "5.0" passes.
  if (i < t.size() && t[i] == '.' && (++i, !digits())) return false;
  return i == t.size();
}

// A text read as a number: the whole text must be one (after outer blanks).
std::optional<Dyn> numberFromText(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  size_t e = s.find_last_not_of(" \t");
  if (b == std::string::npos) return std::nullopt;
  std::string t = s.substr(b, e - b + 1);
  if (!isDecimal(t)) return std::nullopt;
  int64_t i = 0;
  // Tried as an integer first. "1.5" stops at the point and "99999999999999999999" is out of
  // range, so both go on to be read as a double.
  auto [pi, eci] = std::from_chars(t.data(), t.data() + t.size(), i);
  if (eci == std::errc() && pi == t.data() + t.size()) return Dyn::ofInt(i);
  double d = 0;
  auto [pd, ecd] = std::from_chars(t.data(), t.data() + t.size(), d);
  if (ecd == std::errc() && pd == t.data() + t.size()) return Dyn::ofFloat(d);
  return std::nullopt;
}

// Booleans count as 1 and 0. References and empty values give nothing, which callers must handle
// before using the result.
std::optional<Dyn> asNumber(const Dyn& d) {
  if (d.kind == Dyn::Kind::Int || d.kind == Dyn::Kind::Float) return d;
  if (d.kind == Dyn::Kind::Bool) return Dyn::ofInt(d.b ? 1 : 0);
  if (d.kind == Dyn::Kind::String) return numberFromText(d.s);
  return std::nullopt;
}

Evaluated arithmetic(Expr::Kind kind, const Dyn& a, const Dyn& b) {
  auto x = asNumber(a), y = asNumber(b);
  if (!x || !y)
    return {Dyn::none(), "arithmetic on " + show(x ? b : a) + ", which is not a number"};
  // Both sides must be integers to get the checked 64-bit path; with one float, 2 + 0.5 is worked
  // out in doubles and gives 2.5.
  if (x->kind == Dyn::Kind::Int && y->kind == Dyn::Kind::Int) {
    int64_t r = 0;
    bool overflow = false;
    const char* sign = "*";
    switch (kind) {
      case Expr::Kind::Add:
        // The builtin reports overflow instead of running into the undefined behaviour of signed
        // arithmetic, and r is used only if it reports none.
        overflow = __builtin_add_overflow(x->i, y->i, &r), sign = "+";
        break;
      case Expr::Kind::Subtract:
        overflow = __builtin_sub_overflow(x->i, y->i, &r), sign = "-";
        break;
      default:
        overflow = __builtin_mul_overflow(x->i, y->i, &r);
        break;
    }
    // Marked as a fault, unlike a value that is no number: the error lies in the expression and
    // not in the state of the game.
    if (overflow) {
      return {
          Dyn::none(),
          fmt::format("integer overflow: {} {} {} is beyond the 64-bit range", x->i, sign, y->i),
          true};
    }
    return {Dyn::ofInt(r), {}};
  }
  double p = x->number(), q = y->number();
  switch (kind) {
    case Expr::Kind::Add:
      return {Dyn::ofFloat(p + q), {}};
    case Expr::Kind::Subtract:
      return {Dyn::ofFloat(p - q), {}};
    default:
      return {Dyn::ofFloat(p * q), {}};
  }
}

}  // namespace

Dyn fromLiteral(const Literal& literal) {
  return std::visit(
      [](const auto& v) -> Dyn {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::int64_t>)
          return Dyn::ofInt(v);
        else if constexpr (std::is_same_v<T, double>)
          return Dyn::ofFloat(v);
        else if constexpr (std::is_same_v<T, bool>)
          return Dyn::ofBool(v);
        else
          return Dyn::ofString(v);
      },
      literal);
}

namespace {

// depth counts the operators above this node, starting from 0 in evaluate. Passing the limit is a
// fault, and the check comes before any recursion so that the stack stays bounded.
Evaluated evaluateAt(World& world, const Expr& expr, const Variables& vars, int depth) {
  if (depth > kMaxEvaluationDepth) {
    return {Dyn::none(), fmt::format("expression nests deeper than {} levels", kMaxEvaluationDepth),
            true};
  }
  switch (expr.kind) {
    case Expr::Kind::Leaf:
      return std::visit(
          [&](const auto& leaf) -> Evaluated {
            using T = std::decay_t<decltype(leaf)>;
            if constexpr (std::is_same_v<T, Literal>) {
              return {fromLiteral(leaf), {}};
            } else if constexpr (std::is_same_v<T, PrefRef>) {
              if (leaf.kind == PrefKind::Int)
                return {Dyn::ofInt(world.prefs().getInt(leaf.key)), {}};
              return {Dyn::ofFloat(world.prefs().getFloat(leaf.key)), {}};
            } else if constexpr (std::is_same_v<T, VariableRef>) {
              auto it = vars.find(leaf.name);
              // An unset variable is an ordinary error without the fault flag.
              if (it == vars.end()) return {Dyn::none(), "$" + leaf.name + " is not set"};
              return {it->second, {}};
            } else {
              Result<Dyn> r = readPath(world, leaf);
              if (!r) return {Dyn::none(), r.error()};
              return {*r, {}};
            }
          },
          expr.leaf);
    case Expr::Kind::Negate: {
      Evaluated a = evaluateAt(world, expr.operands[0], vars, depth + 1);
      if (!a.error.empty()) return a;
      // Caught here so that the message shows a negation; the multiplication below would overflow
      // as well, but would speak of "* -1".
      if (a.value.kind == Dyn::Kind::Int && a.value.i == INT64_MIN) {
        return {Dyn::none(),
                fmt::format("integer overflow: -({}) is beyond the 64-bit range", a.value.i), true};
      }
      // Going through arithmetic gives the minus the same conversions: a text "5" becomes -5 and
      // true becomes -1.
      return arithmetic(Expr::Kind::Multiply, a.value, Dyn::ofInt(-1));
    }
    default: {
      // The left operand is evaluated first, and if it fails the right one is not read at all.
      Evaluated a = evaluateAt(world, expr.operands[0], vars, depth + 1);
      if (!a.error.empty()) return a;
      Evaluated b = evaluateAt(world, expr.operands[1], vars, depth + 1);
      if (!b.error.empty()) return b;
      return arithmetic(expr.kind, a.value, b.value);
    }
  }
}

}  // namespace

Evaluated evaluate(World& world, const Expr& expr, const Variables& vars) {
  return evaluateAt(world, expr, vars, 0);
}

// The order of the cases matters. Two texts are compared as texts, so "10" is less than "9", while
// the text "10" against the number 9 compares as numbers. References must be sorted out before
// asNumber, which has no number for them and would make two empty references unequal.
bool compare(const Dyn& actual, CompareOp op, const Dyn& expected) {
  auto ordered = [op](auto a, auto b) {
    switch (op) {
      case CompareOp::Equal:
        return a == b;
      case CompareOp::NotEqual:
        return a != b;
      case CompareOp::Less:
        return a < b;
      case CompareOp::LessEqual:
        return a <= b;
      case CompareOp::Greater:
        return a > b;
      case CompareOp::GreaterEqual:
        return a >= b;
    }
    return false;
  };
  const bool actualText = actual.kind == Dyn::Kind::String,
             expectedText = expected.kind == Dyn::Kind::String;
  if (actualText && expectedText) return ordered(actual.s, expected.s);
  if (actual.kind == Dyn::Kind::Bool && expected.kind == Dyn::Kind::Bool)
    return ordered(actual.b, expected.b);
  if (actual.kind == Dyn::Kind::Object || expected.kind == Dyn::Kind::Object ||
      actual.kind == Dyn::Kind::Component || expected.kind == Dyn::Kind::Component ||
      actual.kind == Dyn::Kind::None || expected.kind == Dyn::Kind::None) {
    // An empty value and a null object or component share the identity nullptr, so they equal one
    // another.
    auto identity = [](const Dyn& d) -> const void* {
      return d.kind == Dyn::Kind::Object      ? static_cast<const void*>(d.object)
             : d.kind == Dyn::Kind::Component ? static_cast<const void*>(d.component)
                                              : nullptr;
    };
    auto isReference = [](const Dyn& d) {
      return d.kind == Dyn::Kind::Object || d.kind == Dyn::Kind::Component ||
             d.kind == Dyn::Kind::None;
    };
    // A reference, empty or not, is no number: it equals only another reference.
    const bool same =
        isReference(actual) && isReference(expected) && identity(actual) == identity(expected);
    if (op == CompareOp::Equal) return same;
    if (op == CompareOp::NotEqual) return !same;
    // References have no order, so <, <=, > and >= are false even for the same object.
    return false;
  }
  auto a = asNumber(actual), b = asNumber(expected);
  // The ordering operators are false too, so "abc" is neither below nor above 5.
  if (!a || !b) return op == CompareOp::NotEqual;  // a text that is no number equals no number
  if (a->kind == Dyn::Kind::Float || b->kind == Dyn::Kind::Float) {
    // Only equality allows for the rounding of a 32-bit field; order compares exactly, so
    // that `fill < 1` holds for 0.999999.
    const double x = a->number(), y = b->number();
    // 0.99995 against 1 differs by 0.00005 and counts as equal, yet `< 1` holds for it as well,
    // since order goes through the exact values.
    const bool near = std::fabs(x - y) <= kFloatTolerance;
    switch (op) {
      case CompareOp::Equal:
        return near;
      case CompareOp::NotEqual:
        return !near;
      default:
        return ordered(x, y);
    }
  }
  // Two integers are compared as 64-bit values; as doubles, large neighbours could become equal.
  return ordered(a->i, b->i);
}

std::string show(const Dyn& value) {
  switch (value.kind) {
    case Dyn::Kind::String: {
      std::string s = "\"";
      // Quotes and backslashes are escaped, so the end of the shown text stays recognisable.
      for (char c : value.s)
        s += (c == '"' || c == '\\') ? std::string("\\") + c : std::string(1, c);
      return s + "\"";
    }
    case Dyn::Kind::Float:
      // This form keeps six significant digits, so 0.9999999 is shown as 1 although it compares as
      // less than 1.
      return fmt::format("{:g}", value.f);
    default:
      return value.describe();
  }
}

}  // namespace ft::scenario
