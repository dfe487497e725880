// Spine smoothing: the angle rules, and the three modes of the late frame step.
#include "aim/auto_assist_am.h"

#include <gtest/gtest.h>

#include "platform/engine/core/world.h"
#include "platform/engine/math/math3d.h"

namespace {

using ft::math::angle;
using ft::math::euler;

TEST(AutoAssistAmAngles, ResetBeyondTheLimitAndClampToIt) {
  game::AutoAssistAm a;
  struct Case {
    float r, lim, reset, clamped;
  };
  for (Case c : {Case{200, 90, 0, -90}, Case{90, 90, 90, 90}, Case{90.5f, 90, 0, 90},
                 Case{270, 90, -90, -90}, Case{269.5f, 90, 0, -90}, Case{180, 90, 0, 90},
                 Case{181, 90, 0, -90}, Case{30, 45, 30, 30}, Case{350, 5, 0, -5}}) {
    EXPECT_FLOAT_EQ(a.ResetIfTooHigh(c.r, c.lim), c.reset) << c.r << " limit " << c.lim;
    EXPECT_FLOAT_EQ(a.ClampEulerAngles(c.r, c.lim), c.clamped) << c.r << " limit " << c.lim;
  }
}

class SpineSmoothing : public ::testing::Test {
 protected:
  // The component is added before activation so its load step sees the wired bone.
  game::AutoAssistAm& make(bool withBone = true) {
    holder.setActive(false);
    auto* a = holder.addComponent<game::AutoAssistAm>();
    if (withBone) a->spineBone = &bone;
    a->targetTransform = &target;
    holder.setActive(true);
    return *a;
  }
  // The animation poses the bone, then the frame runs.
  void frame(glm::quat animated, float dt = 1 / 60.f) {
    bone.transform().setLocalRotation(animated);
    world.step(dt);
  }
  float yawOfBone() const { return ft::math::eulerAngles(bone.transform().rotation()).y; }

  ft::World world;
  ft::GameObject& holder = world.createObject("soldier");
  ft::GameObject& bone = world.createObject("spine");
  ft::GameObject& target = world.createObject("target");
};

TEST_F(SpineSmoothing, WithoutBoneItSwitchesItselfOff) {
  auto& a = make(false);
  EXPECT_FALSE(a.enabled());
  world.step(1 / 60.f);  // and runs nothing
}

TEST_F(SpineSmoothing, ReleaseFollowsTheAnimationAtTwiceTheAimingRate) {
  auto& a = make();
  target.transform().setPosition({0, 0, 10});
  frame(euler({0, 60, 0}));  // not enabled: release, t = 1/6
  EXPECT_NEAR(yawOfBone(), 10.0f, 1e-3f);

  a.Activate();
  frame(euler({0, 60, 0}));  // aiming, t = 1/12 from where the bone was at the call
  EXPECT_NEAR(yawOfBone(), 60.0f - 50.0f * 11.0f / 12.0f, 1e-3f);
}

TEST_F(SpineSmoothing, ReleaseConditions) {
  auto& a = make();
  a.Activate();
  target.transform().setPosition({0, 0, 10});

  a.minDistToAim = 10.0f;  // exactly at the gate: release
  frame(euler({0, 60, 0}));
  EXPECT_NEAR(yawOfBone(), 10.0f, 1e-3f);

  bone.transform().setRotation(ft::math::identity());
  a.Activate();
  a.minDistToAim = 0.0f;
  a.stopForCover = true;
  frame(euler({0, 60, 0}));
  EXPECT_NEAR(yawOfBone(), 10.0f, 1e-3f);

  bone.transform().setRotation(ft::math::identity());
  a.Activate();
  a.stopForCover = false;
  a.targetTransform.reset();
  frame(euler({0, 60, 0}));
  EXPECT_NEAR(yawOfBone(), 10.0f, 1e-3f);
}

TEST_F(SpineSmoothing, LimitedAimingResetsAnglesBeyondTheLimit) {
  auto& a = make();
  a.Activate();
  target.transform().setPosition({0, 0, 10});

  frame(euler({0, 200, 0}));  // read as -160, beyond 90: written back as 0
  EXPECT_LT(angle(bone.transform().rotation(), ft::math::identity()), 1e-3f);
  EXPECT_NEAR(bone.transform().localEulerAngles().y, 0.0f, 1e-3f);

  a.useHighQualityAiming = true;  // no limits: the bone starts toward -160 by 1/12
  frame(euler({0, 200, 0}));
  EXPECT_NEAR(yawOfBone(), 360.0f - 160.0f / 12.0f, 1e-2f);
}

TEST_F(SpineSmoothing, ExactLimitIsKeptJustBeyondIsReset) {
  auto& a = make();
  a.Activate();
  a.rotationSpeed = 1000.0f;  // t reaches 1: the bone lands on the goal
  target.transform().setPosition({0, 0, 10});
  a.maximumRotationAngles = {90, 40, 90};
  frame(euler({0, 40, 0}));
  EXPECT_NEAR(yawOfBone(), 40.0f, 1e-3f);
  frame(euler({0, 40.5f, 0}));
  EXPECT_NEAR(angle(bone.transform().rotation(), ft::math::identity()), 0.0f, 1e-3f);
  frame(euler({0, 0, 30}));  // Z within its limit is kept
  EXPECT_NEAR(ft::math::eulerAngles(bone.transform().rotation()).z, 30.0f, 1e-3f);
}

TEST_F(SpineSmoothing, LongFrameSnapsToTheGoal) {
  make();
  world.time().maximumDeltaTime = 1.0f;
  frame(euler({0, 60, 0}), 0.5f);  // t = 5 clamped to 1
  EXPECT_NEAR(yawOfBone(), 60.0f, 1e-3f);
}

}  // namespace
