#include "platform/engine/math/math3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace ft::math {
namespace {

constexpr float kTol = 1e-4f;

void expectVecNear(glm::vec3 actual, glm::vec3 expected, float tol = kTol) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

// Angles near 0 and 360 are the same reading; compare on the circle.
void expectAnglesNear(glm::vec3 actual, glm::vec3 expected, float tol = 1e-3f) {
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(deltaAngle(actual[i], expected[i]), 0.0f, tol) << "axis " << i;
    EXPECT_GE(actual[i], 0.0f) << "axis " << i;
    EXPECT_LT(actual[i], 360.0f) << "axis " << i;
  }
}

TEST(Math3d, PositiveTurnsFollowTheHandedness) {
  expectVecNear(euler({0, 90, 0}) * kForward, kRight);
  expectVecNear(euler({90, 0, 0}) * kForward, -kUp);
  expectVecNear(euler({0, 0, 90}) * kRight, kUp);
  expectVecNear(angleAxis(90, kUp) * kForward, kRight);
  expectVecNear(angleAxis(90, {0, 5, 0}) * kForward, kRight);  // axis need not be unit
  expectVecNear(angleAxis(90, {0, 0, 0}) * kForward, kForward);
}

TEST(Math3d, EulerTurnsZThenXThenY) {
  // Z first leaves forward alone and X then tips it down; with Y applied first, forward would
  // have swung right and stayed off the vertical.
  const glm::quat q = euler({90, 90, 45});
  expectVecNear(q * kForward, -kUp);
  const glm::quat expected = angleAxis(90, kUp) * angleAxis(90, kRight) * angleAxis(45, kForward);
  EXPECT_NEAR(angle(q, expected), 0.0f, 1e-3f);
  expectVecNear(forward(euler({0, 90, 0})), kRight);
  expectVecNear(right(euler({0, 90, 0})), -kForward);
  expectVecNear(up(euler({90, 0, 0})), kForward);
}

TEST(Math3d, EulerAnglesReadBackInZeroTo360) {
  struct Case {
    glm::vec3 in;
    glm::vec3 out;
  };
  const std::vector<Case> cases = {
      {{-10, 370, 0}, {350, 10, 0}},
      {{0, 0, 0}, {0, 0, 0}},
      {{30, 45, 60}, {30, 45, 60}},
      {{-45, -90, -135}, {315, 270, 225}},
      {{0, 360, 0}, {0, 0, 0}},
      {{0, -1e-4f, 0}, {0, 359.9999f, 0}},
      {{0, 720.5f, 0}, {0, 0.5f, 0}},
      {{80, 200, 300}, {80, 200, 300}},
      // X beyond 90 reads back as the equivalent with X inside -90..90.
      {{120, 0, 0}, {60, 180, 180}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "euler(" << c.in.x << ", " << c.in.y << ", " << c.in.z << ")");
    expectAnglesNear(eulerAngles(euler(c.in)), c.out);
  }
}

TEST(Math3d, EulerAnglesAtGimbalLockFoldZIntoY) {
  expectAnglesNear(eulerAngles(euler({90, 30, 0})), {90, 30, 0});
  expectAnglesNear(eulerAngles(euler({90, 0, 30})), {90, 330, 0});    // only Y - Z is defined
  expectAnglesNear(eulerAngles(euler({-90, 45, 10})), {270, 55, 0});  // only Y + Z is defined
}

TEST(Math3d, EulerAnglesRoundTripNearGimbalLock) {
  for (float x : {89.0f, 89.9f, 89.99f, 89.999f, 89.9999f, 90.0f, 90.0001f, 90.01f, -89.999f,
                  -90.0f, -90.001f, 269.9999f}) {
    for (float y : {0.0f, 33.0f, 181.0f}) {
      for (float z : {0.0f, 17.0f, 300.0f}) {
        const glm::quat q = euler({x, y, z});
        const glm::vec3 e = eulerAngles(q);
        SCOPED_TRACE(testing::Message() << "x=" << x << " y=" << y << " z=" << z);
        ASSERT_FALSE(std::isnan(e.x) || std::isnan(e.y) || std::isnan(e.z));
        for (int i = 0; i < 3; ++i) {
          EXPECT_GE(e[i], 0.0f);
          EXPECT_LT(e[i], 360.0f);
        }
        EXPECT_LT(angle(euler(e), q), 1e-3f);
      }
    }
  }
}

TEST(Math3d, EulerAnglesOfAnUnnormalisedQuaternion) {
  const glm::quat q = euler({10, 20, 30});
  expectAnglesNear(eulerAngles(q * 3.0f), {10, 20, 30});
}

TEST(Math3d, AngleBetweenVectors) {
  EXPECT_NEAR(angle(glm::vec3(1, 0, 0), glm::vec3(0, 1, 0)), 90.0f, kTol);
  EXPECT_NEAR(angle(glm::vec3(1, 0, 0), glm::vec3(-1, 0, 0)), 180.0f, kTol);
  EXPECT_NEAR(angle(glm::vec3(2, 0, 0), glm::vec3(1, 1, 0)), 45.0f, kTol);
  EXPECT_EQ(angle(glm::vec3(1, 2, 3), glm::vec3(2, 4, 6)), 0.0f);
  EXPECT_EQ(angle(glm::vec3(0, 0, 0), glm::vec3(0, 1, 0)), 0.0f);
  EXPECT_EQ(angle(glm::vec3(0, 1, 0), glm::vec3(0, 0, 0)), 0.0f);
  // Small angles and tiny vectors stay accurate where acos of a dot product would not.
  EXPECT_NEAR(angle(glm::vec3(1, 0, 0), glm::vec3(1, 1e-4f, 0)), 1e-4f * 57.29578f, 1e-7f);
  EXPECT_NEAR(angle(glm::vec3(1e-30f, 0, 0), glm::vec3(0, 1e-30f, 0)), 90.0f, kTol);
}

TEST(Math3d, AngleBetweenRotations) {
  EXPECT_NEAR(angle(identity(), euler({0, 90, 0})), 90.0f, kTol);
  EXPECT_NEAR(angle(euler({0, 10, 0}), euler({0, 350, 0})), 20.0f, kTol);
  EXPECT_NEAR(angle(identity(), euler({0, 180, 0})), 180.0f, kTol);
  // q and -q are one orientation.
  const glm::quat q = euler({20, 40, 60});
  EXPECT_NEAR(angle(q, -q), 0.0f, kTol);
  EXPECT_NEAR(angle(-q, q * angleAxis(30, kRight)), 30.0f, kTol);
}

TEST(Math3d, RotateTowardsStepsWithoutOvershoot) {
  const glm::quat target = euler({0, 45, 0});
  glm::quat q = identity();
  int steps = 0;
  while (q != target && steps < 100) {
    const float before = angle(q, target);
    q = rotateTowards(q, target, 10.0f);
    ++steps;
    EXPECT_NEAR(before - angle(q, target), std::min(before, 10.0f), 1e-3f) << "step " << steps;
  }
  EXPECT_EQ(steps, 5);
  EXPECT_EQ(q.w, target.w);
  EXPECT_EQ(q.y, target.y);
}

TEST(Math3d, RotateTowardsTakesTheShortWayAndHandlesNegatedTargets) {
  // 350 degrees about Y is a 10 degree turn the other way.
  const glm::quat target = euler({0, 350, 0});
  const glm::quat half = rotateTowards(identity(), target, 5.0f);
  expectAnglesNear(eulerAngles(half), {0, 355, 0});
  // A negated target is the same orientation: one step of 5 reaches the same place.
  const glm::quat viaNegated = rotateTowards(identity(), -target, 5.0f);
  EXPECT_NEAR(angle(viaNegated, half), 0.0f, kTol);
  // Within the step the result is the target itself, bit for bit.
  const glm::quat landed = rotateTowards(identity(), -target, 45.0f);
  EXPECT_EQ(landed, -target);
}

TEST(Math3d, RotateTowardsWithZeroOrNegativeStepStays) {
  const glm::quat from = euler({0, 10, 0});
  EXPECT_NEAR(angle(rotateTowards(from, identity(), 0.0f), from), 0.0f, kTol);
  EXPECT_NEAR(angle(rotateTowards(from, identity(), -5.0f), from), 0.0f, kTol);
  EXPECT_EQ(rotateTowards(from, from, 0.0f), from);
}

TEST(Math3d, LookRotation) {
  expectAnglesNear(eulerAngles(lookRotation({1, 0, 1})), {0, 45, 0});
  expectAnglesNear(eulerAngles(lookRotation({0, 1, 1})), {315, 0, 0});  // looking up is -X
  expectAnglesNear(eulerAngles(lookRotation({0, -1, 1})), {45, 0, 0});
  expectAnglesNear(eulerAngles(lookRotation({0, 0, -3})), {0, 180, 0});
  // Up is honoured: a camera rolled so its up points along world -X.
  const glm::quat rolled = lookRotation(kForward, {-1, 0, 0});
  expectVecNear(up(rolled), {-1, 0, 0});
  expectAnglesNear(eulerAngles(rolled), {0, 0, 90});
  // An up that is not at right angles to forward is projected.
  const glm::quat q = lookRotation({3, 0, 0}, {1, 1, 0});
  expectVecNear(forward(q), kRight);
  expectVecNear(up(q), kUp);
}

TEST(Math3d, LookRotationDegenerateInputs) {
  EXPECT_EQ(lookRotation({0, 0, 0}), identity());
  // Straight up or down along the up vector still faces that way.
  expectVecNear(forward(lookRotation({0, 2, 0})), kUp);
  expectAnglesNear(eulerAngles(lookRotation({0, 2, 0})), {270, 0, 0});
  expectVecNear(forward(lookRotation({0, -1, 0})), -kUp);
  expectAnglesNear(eulerAngles(lookRotation({0, -1, 0})), {90, 0, 0});
  expectVecNear(forward(lookRotation({1, 1, 0}, {0, 0, 0})), glm::normalize(glm::vec3(1, 1, 0)));
  expectVecNear(forward(lookRotation({0, 0, -1}, {0, 0, 1})), -kForward);
}

TEST(Math3d, FromToRotation) {
  expectVecNear(fromToRotation(kForward, kRight) * kForward, kRight);
  expectVecNear(fromToRotation({0, 0, 2}, {0, -3, 0}) * kForward, -kUp);
  expectVecNear(fromToRotation(kForward, -kForward) * kForward, -kForward);
  expectVecNear(fromToRotation(kRight, -kRight) * kRight, -kRight);
  EXPECT_EQ(fromToRotation({0, 0, 0}, kRight), identity());
}

TEST(Math3d, SlerpClampsAndTakesTheShortPath) {
  const glm::quat a = identity();
  const glm::quat b = euler({0, 90, 0});
  expectAnglesNear(eulerAngles(slerp(a, b, 0.5f)), {0, 45, 0});
  EXPECT_NEAR(angle(slerp(a, b, 2.0f), b), 0.0f, kTol);
  EXPECT_NEAR(angle(slerp(a, b, -1.0f), a), 0.0f, kTol);
  // 0 to 270 about Y is a 90 degree turn the other way, through 315.
  expectAnglesNear(eulerAngles(slerp(a, euler({0, 270, 0}), 0.5f)), {0, 315, 0});
  expectAnglesNear(eulerAngles(slerp(a, -b, 0.5f)), {0, 45, 0});
  // Nearly equal rotations do not divide by zero.
  const glm::quat c = euler({0, 1e-4f, 0});
  EXPECT_LT(angle(slerp(a, c, 0.5f), a), 1e-3f);
}

TEST(Math3d, LerpClampsAndHitsTheEnds) {
  EXPECT_EQ(lerp(1.0f, 3.0f, 0.5f), 2.0f);
  EXPECT_EQ(lerp(1.0f, 3.0f, -1.0f), 1.0f);
  EXPECT_EQ(lerp(1.0f, 3.0f, 5.0f), 3.0f);
  EXPECT_EQ(lerp(0.1f, 0.7f, 1.0f), 0.7f);
  EXPECT_EQ(lerp(glm::vec3(0, 0, 0), glm::vec3(2, 4, -6), 0.25f), glm::vec3(0.5f, 1, -1.5f));
  EXPECT_EQ(lerp(glm::vec3(0, 0, 0), glm::vec3(2, 4, -6), 7.0f), glm::vec3(2, 4, -6));
}

TEST(Math3d, MoveTowardsNeverPasses) {
  EXPECT_EQ(moveTowards(0.0f, 10.0f, 3.0f), 3.0f);
  EXPECT_EQ(moveTowards(0.0f, -10.0f, 3.0f), -3.0f);
  EXPECT_EQ(moveTowards(9.0f, 10.0f, 3.0f), 10.0f);
  EXPECT_EQ(moveTowards(5.0f, 10.0f, -3.0f), 5.0f);
  EXPECT_EQ(moveTowards(glm::vec3(0), glm::vec3(3, 4, 0), 1.0f), glm::vec3(0.6f, 0.8f, 0));
  EXPECT_EQ(moveTowards(glm::vec3(0), glm::vec3(3, 4, 0), 5.0f), glm::vec3(3, 4, 0));
}

TEST(Math3d, RepeatAndDeltaAngle) {
  EXPECT_FLOAT_EQ(repeat(370.0f, 360.0f), 10.0f);
  EXPECT_FLOAT_EQ(repeat(-10.0f, 360.0f), 350.0f);
  EXPECT_EQ(repeat(720.0f, 360.0f), 0.0f);
  EXPECT_EQ(repeat(3.0f, 0.0f), 0.0f);
  EXPECT_EQ(repeat(3.0f, -1.0f), 0.0f);
  // Just below zero the exact answer rounds to the length itself, which is outside the range.
  const float r = repeat(-1e-6f, 360.0f);
  EXPECT_GE(r, 0.0f);
  EXPECT_LT(r, 360.0f);

  EXPECT_FLOAT_EQ(deltaAngle(10.0f, 350.0f), -20.0f);
  EXPECT_FLOAT_EQ(deltaAngle(350.0f, 10.0f), 20.0f);
  EXPECT_FLOAT_EQ(deltaAngle(0.0f, 180.0f), 180.0f);
  EXPECT_FLOAT_EQ(deltaAngle(0.0f, -180.0f), 180.0f);
  EXPECT_FLOAT_EQ(deltaAngle(1080.0f, 90.0f), 90.0f);
}

TEST(Math3d, TransformPointRoundTrips) {
  const glm::vec3 position(1, 2, 3);
  const glm::quat rotation = euler({0, 90, 0});
  const glm::vec3 scale(2, 2, 2);
  // Local forward of 1 is scaled to 2, turned to the right, moved by the position.
  expectVecNear(transformPoint(position, rotation, scale, kForward), {3, 2, 3});
  const glm::vec3 local(0.5f, -1.0f, 4.0f);
  const glm::vec3 oddScale(1.0f, 3.0f, 0.5f);
  const glm::quat oddRotation = euler({10, 20, 30});
  expectVecNear(inverseTransformPoint(position, oddRotation, oddScale,
                                      transformPoint(position, oddRotation, oddScale, local)),
                local);
  // A flattened axis cannot be recovered; it reads 0 rather than infinity.
  const glm::vec3 back = inverseTransformPoint({0, 0, 0}, identity(), {1, 0, 1}, {1, 1, 1});
  expectVecNear(back, {1, 0, 1});
}

}  // namespace
}  // namespace ft::math
