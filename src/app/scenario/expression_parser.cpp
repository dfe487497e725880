/*
 * Turns the tokens of a VALUE into an expression tree, and reads field paths, numbers and names
 * for other callers. A lone quoted text or boolean becomes a literal at once. Everything else goes
 * through ValueReader, which first cuts all words into operands and operators and then builds the
 * tree by recursive descent, from sums over products and minus signs down to single values. Faults
 * are thrown as SyntaxError, and limits on nesting and on the number of operators keep the tree
 * small enough for the recursion that later walks it.
 */
#include "app/scenario/expression_parser.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <utility>
#include <vector>

#include "app/scenario/limits.h"

namespace ft::scenario {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
// The underscore counts as a letter, and plain ranges keep the test to ASCII whatever the locale.
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isNameChar(char c) { return isLetter(c) || isDigit(c); }

std::string quote(std::string_view text) { return fmt::format("\"{}\"", text); }

// Reads a CLASS.PATH that starts at text[pos] and stops before the first character that
// cannot continue it.
FieldPath readFieldPath(std::string_view text, std::size_t& pos) {
  // Reads one name at pos and moves pos behind it. A name cannot start with a digit, so
  // `Player.1st` is refused at "1st".
  auto readName = [&](const char* what) {
    const std::size_t start = pos;
    if (pos < text.size() && isLetter(text[pos])) {
      while (pos < text.size() && isNameChar(text[pos])) ++pos;
    }
    if (pos == start) {
      throw SyntaxError(fmt::format("expected {} at \"{}\" in field path \"{}\"", what,
                                    text.substr(start), text));
    }
    return std::string(text.substr(start, pos - start));
  };

  FieldPath path;
  path.className = readName("a class name");
  // At least one field has to follow the class, so a returned path has one segment or more.
  if (pos >= text.size() || text[pos] != '.') {
    throw SyntaxError(fmt::format("expected CLASS.PATH, got \"{}\"", text.substr(0, pos)));
  }
  while (pos < text.size() && text[pos] == '.') {
    ++pos;
    PathSegment segment;
    segment.name = readName("a field name");
    if (pos < text.size() && text[pos] == '[') {
      const std::size_t start = ++pos;
      while (pos < text.size() && isDigit(text[pos])) ++pos;
      int index = 0;
      const auto [end, ec] = std::from_chars(text.data() + start, text.data() + pos, index);
      // Besides a missing number or bracket this catches an index too large for an int, for which
      // from_chars reports an error. The size test has to stand before text[pos].
      if (pos == start || pos >= text.size() || text[pos] != ']' || ec != std::errc() ||
          end != text.data() + pos) {
        throw SyntaxError(fmt::format(
            "bad index in field path \"{}\" (expected [N] with N a whole number from 0)", text));
      }
      ++pos;
      segment.index = index;
      // Applies only with an index: `child[2]` marks a child, while a bare `child` is an ordinary
      // field name.
      segment.isChild = segment.name == "child";
      if (pos < text.size() && text[pos] == '[') {
        throw SyntaxError(fmt::format("only one index per field in field path \"{}\"", text));
      }
    }
    path.segments.push_back(std::move(segment));
  }
  return path;
}

// One piece of an expression after the words of a VALUE have been cut at operators.
struct Piece {
  // Operand pieces carry a finished leaf in operand; for the other kinds just the text matters,
  // and that serves messages.
  enum class Kind { Operand, Plus, Minus, Star, Open, Close };
  Kind kind = Kind::Operand;
  Expr operand;
  std::string text;
};

// Good for a single read(), since pieces_ and at_ are not reset. It keeps a view of the tokens and
// a reference to the variable names, so both must outlive it.
class ValueReader {
 public:
  ValueReader(std::span<const Token> tokens, const std::set<std::string>& variables)
      : tokens_(tokens), variables_(variables) {
    // Rebuilds the expression with single blanks, so that each message can quote it in full.
    for (const Token& token : tokens) {
      if (!written_.empty()) written_ += ' ';
      written_ += token.kind == Token::Kind::Quoted ? quote(token.text) : token.text;
    }
  }

  Expr read() {
    // Every word is cut before any grammar is checked, so a bad character at the end is reported
    // ahead of a missing operand at the start.
    for (const Token& token : tokens_) {
      if (token.kind == Token::Kind::Quoted || token.kind == Token::Kind::Boolean) {
        fail(std::string(token.kind == Token::Kind::Quoted ? "a quoted text" : "a boolean") +
             " cannot be part of arithmetic");
      }
      cut(token.text);
    }
    Expr expr = sum();
    // sum stops at the first piece it cannot use. `2 3` leaves the 3, which lacks an operator, and
    // `2)` leaves the bracket.
    if (at_ < pieces_.size()) {
      if (pieces_[at_].kind == Piece::Kind::Close) fail("unmatched ')'");
      fail(fmt::format("expected an operator before \"{}\"", pieces_[at_].text));
    }
    return expr;
  }

 private:
  [[noreturn]] void fail(const std::string& why) const {
    throw SyntaxError(fmt::format("bad expression \"{}\": {}", written_, why));
  }

  // Blanks around operators are optional, as words are cut further here: `2*-$n` gives 2, *, - and
  // $n. A minus is always a piece of its own, so `5-3` is a subtraction and not 5 followed by -3.
  // Every branch moves pos on or throws, which ends the loop.
  void cut(std::string_view word) {
    std::size_t pos = 0;
    while (pos < word.size()) {
      const char c = word[pos];
      const std::size_t start = pos;
      Piece piece;
      if (c == '+' || c == '-' || c == '*' || c == '(' || c == ')') {
        piece.kind = c == '+'   ? Piece::Kind::Plus
                     : c == '-' ? Piece::Kind::Minus
                     : c == '*' ? Piece::Kind::Star
                     : c == '(' ? Piece::Kind::Open
                                : Piece::Kind::Close;
        ++pos;
      } else if (isDigit(c)) {
        piece.operand = number(word, pos);
      } else if (c == '$') {
        ++pos;
        while (pos < word.size() && isNameChar(word[pos])) ++pos;
        std::string name(word.substr(start + 1, pos - start - 1));
        // Refuses a bare `$` and names starting with a digit, such as `$1a`.
        if (!ExpressionParser::isIdentifier(name)) fail("expected a name after '$'");
        // Checked while parsing, so a misspelt variable is found before the scenario runs.
        if (!variables_.contains(name))
          fail(fmt::format("${} is not defined by an earlier let", name));
        piece.operand.leaf = VariableRef{std::move(name)};
      } else if (isLetter(c)) {
        piece.operand = reference(word, pos);
      } else {
        fail(fmt::format("unexpected \"{}\"", word.substr(pos, 1)));
      }
      piece.text = std::string(word.substr(start, pos - start));
      pieces_.push_back(std::move(piece));
    }
  }

  Expr number(std::string_view word, std::size_t& pos) {
    const std::size_t start = pos;
    while (pos < word.size() && isDigit(word[pos])) ++pos;
    if (pos < word.size() && word[pos] == '.') {
      ++pos;
      while (pos < word.size() && isDigit(word[pos])) ++pos;
    }
    while (pos < word.size() && (isNameChar(word[pos]) || word[pos] == '.')) ++pos;
    // By now the loops have also taken in letters, digits and points stuck to the number, so `1e3`
    // or `1.2.3` is refused as one bad number and not cut into two operands.
    const std::string_view text = word.substr(start, pos - start);
    std::optional<Literal> value = ExpressionParser::parseNumber(text);
    if (!value) fail(fmt::format("bad number \"{}\"", text));
    Expr expr;
    expr.leaf = std::move(*value);
    return expr;
  }

  // int:KEY, float:KEY or CLASS.PATH
  Expr reference(std::string_view word, std::size_t& pos) {
    Expr expr;
    for (const auto& [prefix, kind] : {std::pair{std::string_view("int:"), PrefKind::Int},
                                       std::pair{std::string_view("float:"), PrefKind::Float}}) {
      if (!word.substr(pos).starts_with(prefix)) continue;
      pos += prefix.size();
      // The key ends at the first character that cannot be in a name, so `int:lives-1` is the
      // preference lives minus 1.
      const std::size_t start = pos;
      while (pos < word.size() && isNameChar(word[pos])) ++pos;
      if (pos == start) fail(fmt::format("expected a preference key after \"{}\"", prefix));
      expr.leaf = PrefRef{kind, std::string(word.substr(start, pos - start))};
      return expr;
    }
    // The path is taken up to the next operator or bracket: in `Player.hp-5` it is `Player.hp`.
    std::size_t end = pos;
    while (end < word.size() && word[end] != '+' && word[end] != '-' && word[end] != '*' &&
           word[end] != '(' && word[end] != ')') {
      ++end;
    }
    const std::string_view text = word.substr(pos, end - pos);
    if (text.find('.') == std::string_view::npos) {
      fail(fmt::format("\"{}\" is not a number, int:KEY, float:KEY, $NAME or CLASS.PATH", text));
    }
    std::size_t at = 0;
    try {
      // The path reader knows only its own piece of text, so its message is thrown again through
      // fail to add the whole expression.
      expr.leaf = readFieldPath(text, at);
    } catch (const SyntaxError& error) {
      fail(error.what());
    }
    if (at != text.size()) fail(fmt::format("unexpected \"{}\" after field path", text.substr(at)));
    // Moves the caller's position, which cut needs both to go on and to copy the piece's text.
    pos = end;
    return expr;
  }

  // Consumes the next piece only if it is of this kind; otherwise at_ stays and the caller can try
  // another.
  bool next(Piece::Kind kind) {
    if (at_ < pieces_.size() && pieces_[at_].kind == kind) {
      ++at_;
      return true;
    }
    return false;
  }

  Expr binary(Expr::Kind kind, Expr lhs, Expr rhs) {
    // Counts over the whole VALUE. A long chain such as 1+1+1 needs no nesting in the reader, so
    // depth_ does not see it, yet each operator makes the tree one level deeper.
    if (++operators_ > kMaxExpressionOperators)
      fail(fmt::format("more than {} operators", kMaxExpressionOperators));
    Expr expr;
    expr.kind = kind;
    expr.operands.push_back(std::move(lhs));
    expr.operands.push_back(std::move(rhs));
    return expr;
  }

  // Folds to the left: `10 - 3 - 2` becomes (10 - 3) - 2, which is 5. Taking whole products as
  // operands is what makes * bind tighter than + and -.
  Expr sum() {
    Expr expr = product();
    for (;;) {
      if (next(Piece::Kind::Plus)) {
        expr = binary(Expr::Kind::Add, std::move(expr), product());
      } else if (next(Piece::Kind::Minus)) {
        expr = binary(Expr::Kind::Subtract, std::move(expr), product());
      } else {
        return expr;
      }
    }
  }

  Expr product() {
    Expr expr = unary();
    while (next(Piece::Kind::Star)) expr = binary(Expr::Kind::Multiply, std::move(expr), unary());
    return expr;
  }

  // Counts the nesting of minus signs and parentheses, so that a hostile VALUE cannot run
  // the recursion of the reader (or of the evaluator and destructors after it) off the stack.
  struct Deeper {
    explicit Deeper(ValueReader& r) : reader(r) {
      // The count goes down again when a level is left, so `(1)+(1)` reaches 1 and not 2. If this
      // throws, the destructor does not run, which does no harm as the reading ends there.
      if (++reader.depth_ > kMaxExpressionDepth)
        reader.fail(fmt::format("nests deeper than {} levels", kMaxExpressionDepth));
    }
    ~Deeper() { --reader.depth_; }
    ValueReader& reader;
  };

  // Binds tighter than *, so `-2*3` is (-2)*3. Repeated signs recurse, and `--5` folds back to 5.
  Expr unary() {
    if (!next(Piece::Kind::Minus)) return primary();
    Deeper deeper(*this);
    Expr inner = unary();
    // A minus written before a number is part of that number.
    if (inner.kind == Expr::Kind::Leaf) {
      if (auto* literal = std::get_if<Literal>(&inner.leaf)) {
        // The negation cannot overflow: numbers are cut without a sign, so they lie between 0 and
        // the largest 64-bit value, and each minus only flips them.
        if (auto* i = std::get_if<std::int64_t>(literal)) {
          *i = -*i;
          return inner;
        }
        if (auto* d = std::get_if<double>(literal)) {
          *d = -*d;
          return inner;
        }
      }
    }
    // Preferences, variables, paths and larger expressions have no value yet, so the minus is kept
    // as a node for the evaluator.
    Expr expr;
    expr.kind = Expr::Kind::Negate;
    expr.operands.push_back(std::move(inner));
    return expr;
  }

  Expr primary() {
    if (at_ >= pieces_.size()) {
      // With nothing consumed there is no previous piece to name, and at_ - 1 would wrap around.
      if (at_ == 0) fail("missing value");
      fail(fmt::format("expected a value after \"{}\"", pieces_[at_ - 1].text));
    }
    Piece& piece = pieces_[at_++];
    switch (piece.kind) {
      case Piece::Kind::Operand:
        // The operand is moved out, which is fine as at_ has passed it; its text stays for later
        // messages.
        return std::move(piece.operand);
      case Piece::Kind::Open: {
        Deeper deeper(*this);
        Expr inner = sum();
        if (!next(Piece::Kind::Close)) fail("missing ')'");
        return inner;
      }
      default:
        // Reached by +, * and ')', since unary has already taken any minus.
        fail(fmt::format("expected a value, got \"{}\"", piece.text));
    }
  }

  std::span<const Token> tokens_;
  const std::set<std::string>& variables_;
  std::string written_;
  std::vector<Piece> pieces_;
  std::size_t at_ = 0;
  int depth_ = 0;
  int operators_ = 0;
};

}  // namespace

Expr ExpressionParser::parseValue(std::span<const Token> tokens,
                                  const std::set<std::string>& variables) {
  // A text or boolean is allowed only on its own. A quoted "5" stays a text here, and it is the
  // comparison that may read it as a number.
  if (tokens.size() == 1) {
    const Token& token = tokens.front();
    Expr expr;
    if (token.kind == Token::Kind::Quoted) {
      expr.leaf = Literal{token.text};
      return expr;
    }
    if (token.kind == Token::Kind::Boolean) {
      expr.leaf = Literal{token.text == "true"};
      return expr;
    }
  }
  ValueReader reader(tokens, variables);
  return reader.read();
}

FieldPath ExpressionParser::parseFieldPath(std::string_view text) {
  std::size_t pos = 0;
  FieldPath path = readFieldPath(text, pos);
  // readFieldPath stops quietly at the first character it cannot use, so the whole text has to be
  // checked for leftovers here.
  if (pos != text.size()) {
    throw SyntaxError(
        fmt::format("unexpected \"{}\" in field path \"{}\"", text.substr(pos), text));
  }
  return path;
}

std::optional<Literal> ExpressionParser::parseNumber(std::string_view text) {
  std::size_t i = text.starts_with('-') ? 1 : 0;
  const std::size_t intStart = i;
  while (i < text.size() && isDigit(text[i])) ++i;
  if (i == intStart) return std::nullopt;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  // The point decides the type: "3" is an integer and "3.0" a double, which later brings in the
  // tolerance of float comparison. An integer beyond 64 bits is refused and not turned into a
  // double.
  if (i == text.size()) {
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end != last) return std::nullopt;
    return Literal{value};
  }
  if (text[i] != '.') return std::nullopt;
  const std::size_t fracStart = ++i;
  while (i < text.size() && isDigit(text[i])) ++i;
  // Digits are needed on both sides of the point, so "5." and ".5" are no numbers.
  if (i == fracStart || i != text.size()) return std::nullopt;
  double value = 0;
  const auto [end, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || end != last || !std::isfinite(value)) return std::nullopt;
  return Literal{value};
}

bool ExpressionParser::isIdentifier(std::string_view text) {
  if (text.empty() || !isLetter(text.front())) return false;
  for (char c : text) {
    if (!isNameChar(c)) return false;
  }
  return true;
}

}  // namespace ft::scenario
