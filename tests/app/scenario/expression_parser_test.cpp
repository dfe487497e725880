/*
 * Checks how the text of a value becomes an expression tree, from tokens to parsed nodes, without
 * running any scenario. Most checks turn the result back into text: a good value is printed with
 * its grouping made visible, and a bad one yields the message of its error. Literals and field
 * paths are compared as data instead, since their type or structure is what matters there.
 * Variables must be known when a value is parsed, so the helper declares one by default.
 */
#include "app/scenario/expression_parser.h"

#include <gtest/gtest.h>

namespace ft::scenario {
namespace {

// Only "before" is defined unless a test says otherwise, which is why $before parses and $later is
// refused.
Expr parsed(std::string_view value, const std::set<std::string>& variables = {"before"}) {
  const std::vector<Token> tokens = Lexer::tokenize(value, "t.scn", 1);
  return ExpressionParser::parseValue(tokens, variables);
}

// Printing puts brackets around each operation, so the text shows which operands belong together:
// "1 - 2 - 3" comes out as "((1 - 2) - 3)", grouped from the left.
std::string shown(std::string_view value) { return toString(parsed(value)); }

// Only a syntax error is turned into text; any other exception escapes and fails the test. A value
// that parses gives "no error", which matches none of the expected messages.
std::string errorOf(std::string_view value) {
  try {
    parsed(value);
  } catch (const SyntaxError& error) {
    return error.what();
  }
  return "no error";
}

TEST(ScenarioExpression, ArithmeticFollowsTheUsualPrecedenceSpacedOrGlued) {
  // A minus after a value subtracts, even when glued to the next number: "$before -1" is ($before
  // - 1). Where a value is due it is a sign: "-2" is one number, while "- $before" negates.
  // Brackets in the source only steer the grouping and leave no trace, so "((4))" is just 4.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"1 + 2 * 3", "(1 + (2 * 3))"},
      {"1+2*3", "(1 + (2 * 3))"},
      {"2 * 3 + 4", "((2 * 3) + 4)"},
      {"(1 + 2) * 3", "((1 + 2) * 3)"},
      {"( 1 + 2 ) * 3", "((1 + 2) * 3)"},
      {"1 - 2 - 3", "((1 - 2) - 3)"},
      {"1 - (2 - 3)", "(1 - (2 - 3))"},
      {"2 * 3 * 4", "((2 * 3) * 4)"},
      {"((4))", "4"},
      {"1000 + (GamePlayManger.PlayerKilledEnemies + GamePlayManger.TotalheadShot) * 150",
       "(1000 + ((GamePlayManger.PlayerKilledEnemies + GamePlayManger.TotalheadShot) * 150))"},
      {"(A.x+A.y)*150", "((A.x + A.y) * 150)"},
      {"(A.x +A.y)* 150", "((A.x + A.y) * 150)"},
      {"int:HighScore+float:Sensitivity*2", "(int:HighScore + (float:Sensitivity * 2))"},
      {"$before-1", "($before - 1)"},
      {"$before -1", "($before - 1)"},
      {"A.ammo-0.5", "(A.ammo - 0.5)"},
      {"-2 * 3", "(-2 * 3)"},
      {"2 - -3", "(2 - -3)"},
      {"-(A.b + 1)", "(-(A.b + 1))"},
      {"- $before", "(-$before)"},
      {"Foo.list[2].child[0].active + 1", "(Foo.list[2].child[0].active + 1)"},
  };
  for (const auto& [value, expected] : cases) EXPECT_EQ(shown(value), expected) << value;
}

TEST(ScenarioExpression, LiteralsKeepTheirType) {
  EXPECT_EQ(parsed("4").leaf, Expr::Leaf{Literal{std::int64_t{4}}});
  // The sign is part of the literal; there is no negation node around 0.5.
  EXPECT_EQ(parsed("-0.5").leaf, Expr::Leaf{Literal{-0.5}});
  EXPECT_EQ(parsed("2.25").leaf, Expr::Leaf{Literal{2.25}});
  // The point alone makes it a float, though the value is whole.
  EXPECT_EQ(parsed("4.0").leaf, Expr::Leaf{Literal{4.0}});
  EXPECT_EQ(parsed("true").leaf, Expr::Leaf{Literal{true}});
  EXPECT_EQ(parsed("false").leaf, Expr::Leaf{Literal{false}});
  EXPECT_EQ(parsed("\"5/20\"").leaf, Expr::Leaf{Literal{std::string("5/20")}});
  // Quotes keep the sum as text, and it is not worked out.
  EXPECT_EQ(parsed("\"1 + 2\"").leaf, Expr::Leaf{Literal{std::string("1 + 2")}});
  // The extra brackets are needed because the macro would split its arguments at the comma inside
  // the braces.
  EXPECT_EQ(parsed("int:grenade_ammo").leaf, (Expr::Leaf{PrefRef{PrefKind::Int, "grenade_ammo"}}));
  EXPECT_EQ(parsed("float:Sensitivity").leaf,
            (Expr::Leaf{PrefRef{PrefKind::Float, "Sensitivity"}}));
  EXPECT_EQ(parsed("$before").leaf, Expr::Leaf{VariableRef{"before"}});
}

TEST(ScenarioExpression, FieldPathsSplitIntoSegments) {
  const FieldPath path = ExpressionParser::parseFieldPath("LevelSelection.Loading.child[0].active");
  EXPECT_EQ(path.className, "LevelSelection");
  // The first name is the class and is kept apart; the rest become segments of name, index and a
  // flag. The flag is set only for child with an index, which picks a child object and not an
  // element of a list.
  const std::vector<PathSegment> expected = {
      {"Loading", std::nullopt, false}, {"child", 0, true}, {"active", std::nullopt, false}};
  EXPECT_EQ(path.segments, expected);

  const FieldPath indexed = ExpressionParser::parseFieldPath("PlayerWeapons.Weapons[12].ammo");
  // An index on any other name stays with that segment and leaves the flag off.
  const std::vector<PathSegment> indexedSegments = {{"Weapons", 12, false},
                                                    {"ammo", std::nullopt, false}};
  EXPECT_EQ(indexed.segments, indexedSegments);
  // Without an index, child is just a field of that name; unknown names are the runner's call.
  EXPECT_EQ(ExpressionParser::parseFieldPath("A.child").segments,
            (std::vector<PathSegment>{{"child", std::nullopt, false}}));
  // Only the form of a path is checked here, so a field that no class has still parses.
  EXPECT_EQ(ExpressionParser::parseFieldPath("A.noSuchField_2.sprite").segments.size(), 2u);

  // Each path breaks one rule: a class needs a field, names are not empty and do not begin with a
  // digit, and a segment takes at most one index, which has to close it. The last index is well
  // formed but does not fit in 32 bits.
  for (std::string_view bad : {"A", "A.", ".b", "A..b", "A.b[", "A.b[]", "A.b[x]", "A.b[-1]",
                               "A.b[0][1]", "A.b[0]c", "A.2b", "A.b!", "A.b[99999999999]"}) {
    EXPECT_THROW(ExpressionParser::parseFieldPath(bad), SyntaxError) << bad;
  }
}

TEST(ScenarioExpression, MalformedValuesNameTheProblem) {
  // The raw strings use ~ in their delimiter because some messages contain a bracket followed by a
  // quote, as after "1 + 2)", which would end a plain raw string early. A boolean is accepted only
  // as the whole value, so "(true)" is refused although "true" alone is not. The number of twenty
  // nines is beyond 64 bits and is reported as bad, not cut down.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"1 +", R"~(bad expression "1 +": expected a value after "+")~"},
      {"(1 + 2", R"~(bad expression "(1 + 2": missing ')')~"},
      {"1 + 2)", R"~(bad expression "1 + 2)": unmatched ')')~"},
      {"1 2", R"~(bad expression "1 2": expected an operator before "2")~"},
      {"A.b A.c", R"~(bad expression "A.b A.c": expected an operator before "A.c")~"},
      {"()", R"~(bad expression "()": expected a value, got ")")~"},
      {"1 ** 2", R"~(bad expression "1 ** 2": expected a value, got "*")~"},
      {"1 / 2", R"~(bad expression "1 / 2": unexpected "/")~"},
      {"\"a\" + 1", R"~(bad expression ""a" + 1": a quoted text cannot be part of arithmetic)~"},
      {"true + 1", R"~(bad expression "true + 1": a boolean cannot be part of arithmetic)~"},
      {"(true)",
       R"~(bad expression "(true)": "true" is not a number, int:KEY, float:KEY, $NAME or CLASS.PATH)~"},
      {"abc",
       R"~(bad expression "abc": "abc" is not a number, int:KEY, float:KEY, $NAME or CLASS.PATH)~"},
      {"1.", R"~(bad expression "1.": bad number "1.")~"},
      {".5", R"~(bad expression ".5": unexpected ".")~"},
      {"2abc", R"~(bad expression "2abc": bad number "2abc")~"},
      {"1.5.2", R"~(bad expression "1.5.2": bad number "1.5.2")~"},
      {"99999999999999999999",
       R"~(bad expression "99999999999999999999": bad number "99999999999999999999")~"},
      {"int:", R"~(bad expression "int:": expected a preference key after "int:")~"},
      {"$", R"~(bad expression "$": expected a name after '$')~"},
      {"$later + 1", R"~(bad expression "$later + 1": $later is not defined by an earlier let)~"},
      {"A.b[x]",
       R"~(bad expression "A.b[x]": bad index in field path "A.b[x]" (expected [N] with N a whole number from 0))~"},
      {"A.", R"~(bad expression "A.": expected a field name at "" in field path "A.")~"},
  };
  // Compared in full, because the message repeats the whole value before naming the problem, and
  // both parts matter to whoever reads it.
  for (const auto& [value, message] : cases) EXPECT_EQ(errorOf(value), message) << value;
}

}  // namespace
}  // namespace ft::scenario
