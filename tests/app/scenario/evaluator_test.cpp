// Comparisons as the scenario format documents them, at the edges where they differ.
#include "app/scenario/evaluator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/core/world.h"

namespace {

using ft::Dyn;
using ft::scenario::compare;
using ft::scenario::CompareOp;

TEST(ScenarioCompare, OnlyEqualityAllowsTheToleranceOrderIsExact) {
  struct Case {
    double actual;
    CompareOp op;
    double expected;
    bool holds;
  };
  // The two values lie just on either side of a tolerance of 0.0001.
  const double inside = 1 + 0.00009, outside = 1 + 0.00011;
  // A value within the tolerance can be equal and still ordered: 0.999999 is both = 1 and < 1, and
  // for the same reason not >= 1. NaN equals nothing, itself included, so only != holds for it.
  const Case cases[] = {
      {inside, CompareOp::Equal, 1, true},           {outside, CompareOp::Equal, 1, false},
      {inside, CompareOp::NotEqual, 1, false},       {outside, CompareOp::NotEqual, 1, true},
      {0.999999, CompareOp::Less, 1, true},          {0.999999, CompareOp::Equal, 1, true},
      {1.000001, CompareOp::Greater, 1, true},       {1.000001, CompareOp::LessEqual, 1, false},
      {0.999999, CompareOp::GreaterEqual, 1, false}, {1, CompareOp::LessEqual, 1, true},
      {1, CompareOp::GreaterEqual, 1, true},         {1, CompareOp::Less, 1, false},
      {-INFINITY, CompareOp::Less, -1e308, true},    {NAN, CompareOp::Equal, NAN, false},
      {NAN, CompareOp::NotEqual, 0, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(compare(Dyn::ofFloat(c.actual), c.op, Dyn::ofFloat(c.expected)), c.holds)
        << c.actual << " " << ft::scenario::toString(c.op) << " " << c.expected;
  }
  // The 32-bit value nearest 0.1 equals 0.1, and is not below it.
  const double tenth = static_cast<double>(0.1f);
  EXPECT_TRUE(compare(Dyn::ofFloat(tenth), CompareOp::Equal, Dyn::ofFloat(0.1)));
  EXPECT_FALSE(compare(Dyn::ofFloat(tenth), CompareOp::Less, Dyn::ofFloat(0.1)));
  EXPECT_TRUE(compare(Dyn::ofFloat(tenth), CompareOp::Greater, Dyn::ofFloat(0.1)));
  // An int against a float takes the float's rules.
  EXPECT_TRUE(compare(Dyn::ofInt(1), CompareOp::Equal, Dyn::ofFloat(1.00005)));
  // Converted to a float, 1 is within the tolerance of 1.00005 and yet below it.
  EXPECT_TRUE(compare(Dyn::ofInt(1), CompareOp::Less, Dyn::ofFloat(1.00005)));
}

TEST(ScenarioCompare, AReferenceEmptyOrNotEqualsNoNumber) {
  // These are the values a missing reference could be mistaken for if it were read as zero, false
  // or empty text.
  for (const Dyn& number :
       {Dyn::ofInt(0), Dyn::ofFloat(0), Dyn::ofBool(false), Dyn::ofString("")}) {
    EXPECT_FALSE(compare(Dyn::none(), CompareOp::Equal, number)) << number.describe();
    EXPECT_TRUE(compare(Dyn::none(), CompareOp::NotEqual, number)) << number.describe();
    // The same pair the other way round, as the rule must not depend on which side the reference
    // is on.
    EXPECT_FALSE(compare(number, CompareOp::Equal, Dyn::none())) << number.describe();
    // No order holds either, so a reference cannot pass a <= 0 check by counting as 0.
    EXPECT_FALSE(compare(Dyn::none(), CompareOp::LessEqual, number)) << number.describe();
  }
  EXPECT_TRUE(compare(Dyn::none(), CompareOp::Equal, Dyn::none()));
}

TEST(ScenarioEvaluate, AnExpressionBuiltTooDeepIsRefusedNotRecursedInto) {
  ft::World world;
  ft::scenario::Expr e;
  e.leaf = ft::scenario::Literal{std::int64_t{1}};
  // Each pass wraps the tree so far in one more minus, moving it instead of copying, which leaves
  // 2000 levels above a single 1. The value would be trivial; only the depth is at issue.
  for (int i = 0; i < 2000; ++i) {
    ft::scenario::Expr outer;
    outer.kind = ft::scenario::Expr::Kind::Negate;
    outer.operands.push_back(std::move(e));
    e = std::move(outer);
  }
  auto r = ft::scenario::evaluate(world, e, {});
  // The refusal comes back as a result with a message, not as an exception or an exhausted stack.
  EXPECT_TRUE(r.fault);
  EXPECT_NE(r.error.find("nests deeper than"), std::string::npos) << r.error;
}

}  // namespace
