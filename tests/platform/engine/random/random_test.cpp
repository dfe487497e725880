#include "platform/engine/random/random.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <vector>

namespace ft {
namespace {

std::vector<float> draws(Random& r, int n) {
  std::vector<float> out;
  for (int i = 0; i < n; ++i) {
    out.push_back(r.value());
    out.push_back(static_cast<float>(r.range(-5, 17)));
    out.push_back(r.range(-2.5f, 8.0f));
  }
  return out;
}

TEST(Random, SameSeedSameSequence) {
  Random a(42);
  Random b(42);
  EXPECT_EQ(draws(a, 200), draws(b, 200));

  Random c(43);
  Random d(42);
  EXPECT_NE(draws(c, 20), draws(d, 20));
}

TEST(Random, ReseedingRestartsTheSequence) {
  Random a(7);
  const auto first = draws(a, 50);
  a.seed(7);
  EXPECT_EQ(draws(a, 50), first);

  Random byDefault;
  Random zero(0);
  EXPECT_EQ(draws(byDefault, 20), draws(zero, 20));
}

// Pins the mapping from the raw stream: the standard fixes mt19937_64's output exactly, so
// these values hold on every platform. They were worked out by a separate implementation of
// the generator and of the mapping (rejection below 2^64 mod span, top 24 bits over 2^24 - 1).
// A change here breaks every recorded seeded run.
TEST(Random, SequenceIsFixedAcrossPlatforms) {
  Random r(12345);
  std::array<int, 8> ints{};
  for (int& v : ints) v = r.range(0, 1000);
  EXPECT_EQ(ints, (std::array<int, 8>{346, 521, 285, 954, 996, 45, 608, 236}));
  EXPECT_EQ(r.value(), 7874274.0f / 16777215.0f);
}

TEST(Random, IntRangeExcludesTheTop) {
  Random r(1);
  std::array<int, 3> seen{};
  for (int i = 0; i < 30000; ++i) {
    const int v = r.range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);
    ++seen[static_cast<size_t>(v)];
  }
  for (int n : seen) EXPECT_NEAR(n, 10000, 400);

  for (int i = 0; i < 1000; ++i) {
    const int v = r.range(-3, -1);
    ASSERT_TRUE(v == -3 || v == -2) << v;
  }
}

TEST(Random, IntRangeDegenerateAndExtreme) {
  Random r(5);
  EXPECT_EQ(r.range(4, 4), 4);
  EXPECT_EQ(r.range(4, 5), 4);
  EXPECT_EQ(r.range(9, 2), 9);
  EXPECT_EQ(r.range(INT_MAX, INT_MIN), INT_MAX);
  // The widest span does not overflow and reaches both halves.
  bool negative = false;
  bool positive = false;
  for (int i = 0; i < 200; ++i) {
    const int v = r.range(INT_MIN, INT_MAX);
    ASSERT_LT(v, INT_MAX);
    negative |= v < 0;
    positive |= v > 0;
  }
  EXPECT_TRUE(negative);
  EXPECT_TRUE(positive);
}

TEST(Random, FloatRangeStaysInsideEitherOrder) {
  Random r(9);
  for (int i = 0; i < 10000; ++i) {
    const float v = r.range(-2.5f, 8.0f);
    ASSERT_GE(v, -2.5f);
    ASSERT_LE(v, 8.0f);
    const float w = r.range(3.0f, 1.0f);
    ASSERT_GE(w, 1.0f);
    ASSERT_LE(w, 3.0f);
  }
  EXPECT_EQ(r.range(2.0f, 2.0f), 2.0f);
  EXPECT_EQ(r.range(0.1f, 0.1f), 0.1f);
  const float huge = r.range(-3.0e38f, 3.0e38f);
  EXPECT_GE(huge, -3.0e38f);
  EXPECT_LE(huge, 3.0e38f);
}

TEST(Random, ValueStaysInUnitIntervalWithUniformMoments) {
  Random r(2024);
  constexpr int kN = 200000;
  double sum = 0.0;
  double sumSq = 0.0;
  int above = 0;
  for (int i = 0; i < kN; ++i) {
    const float v = r.value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    sum += v;
    sumSq += static_cast<double>(v) * v;
    above += v > 0.5f;
  }
  const double mean = sum / kN;
  EXPECT_NEAR(mean, 0.5, 0.005);
  EXPECT_NEAR(sumSq / kN - mean * mean, 1.0 / 12.0, 0.002);
  EXPECT_NEAR(above, kN / 2, 1500);
}

}  // namespace
}  // namespace ft
