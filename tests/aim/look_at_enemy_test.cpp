// The field-of-view aim aids: tracking inside the narrow cone, holding between the cones,
// easing to rest, the fixed heights of the two classes and the lagging class-wide flag.
#include "aim/look_at_enemy.h"

#include <gtest/gtest.h>

#include <cmath>

#include "aim/look_at_enemy1.h"
#include "platform/engine/core/world.h"
#include "platform/engine/math/math3d.h"

namespace {

using ft::math::angle;
using ft::math::euler;

// Drives LookAtEnemy and LookAtEnemy1 aids with a shared eye point and enemy, then compares their
// rotation after a known number of frames. The enemy's angle as seen from the eye decides between
// tracking, holding and resting, while the turn is aimed from the aid's own position. Unless a
// test raises lookSpeed, the expected angles shrink in steps of 10 degrees. Each class has a
// static canShoot that its arm aids feed one frame late, so SetUp clears both and checks of the
// flag need an extra step.
constexpr float kDt = 0.05f;  // 200 degrees per second turn 10 degrees a frame

// Yaw 0 is +Z and 90 is +X, so onGround(90) is about (10, 0, 0); y stays 0, level with an eye or
// aid at the origin.
glm::vec3 onGround(float yawDegrees, float distance = 10.0f) {
  float r = glm::radians(yawDegrees);
  return {std::sin(r) * distance, 0.0f, std::cos(r) * distance};
}

class AimAid : public ::testing::Test {
 protected:
  void SetUp() override {
    game::LookAtEnemy::canShoot = false;
    game::LookAtEnemy1::canShoot = false;
  }

  // An aid at the origin on `holder`, with its own eye point there facing +Z.
  template <class Aid>
  Aid& makeAid(ft::GameObject& holder) {
    auto* aid = holder.addComponent<Aid>();
    // All aids made here share the fixture's eye and enemy, so moving the enemy affects each of
    // them; to idle one aid, a test empties that aid's enemy handle instead.
    aid->fovStartPoint = &eye;
    aid->enemy = &enemy;
    return *aid;
  }
  void step(int frames = 1) { world.stepFrames(frames, kDt); }

  ft::World world;
  ft::GameObject& eye = world.createObject("eye");
  ft::GameObject& enemy = world.createObject("enemy");
  ft::GameObject& arm = world.createObject("arm");
};

TEST_F(AimAid, FieldOfViewConesAreStrict) {
  auto& aid = makeAid<game::LookAtEnemy1>(arm);
  const glm::vec3 dir{1.0f, 0.0f, 1.0f};
  enemy.transform().setPosition(dir * 7.0f);
  // The limit is taken from the measured angle, not typed as 45, so the equality case below
  // compares the very same float.
  const float measured = angle(dir, ft::math::kForward);
  ASSERT_NEAR(measured, 45.0f, 1e-4f);

  aid.maxAngle = measured;
  EXPECT_FALSE(aid.EnemyInFieldOfView(&eye));
  aid.maxAngle = measured + 1e-3f;
  EXPECT_TRUE(aid.EnemyInFieldOfView(&eye));

  enemy.transform().setPosition({5.0f, 0.0f, 0.0f});
  aid.maxAngleReset = angle(glm::vec3{1, 0, 0}, ft::math::kForward);
  EXPECT_FALSE(aid.EnemyInFieldOfViewNoResetPoint(&eye));
  EXPECT_FALSE(aid.EnemyInFieldOfViewNoResetPoint(nullptr));
  aid.enemy.reset();
  EXPECT_FALSE(aid.EnemyInFieldOfView(&eye));
}

TEST_F(AimAid, TargetOnTheConeEdgeDoesNotTrackAndAtTheHoldEdgeRests) {
  auto& aid = makeAid<game::LookAtEnemy>(world.createObject("head"));
  aid.canLean = true;
  // Starting 20 degrees away from rest separates the cases: tracking would turn toward +45,
  // resting toward 0, and only holding leaves the pose alone.
  const glm::quat start = euler({0.0f, -20.0f, 0.0f});
  aid.transform().setRotation(start);

  enemy.transform().setPosition(eye.transform().position() + glm::vec3{1.0f, 0.0f, 1.0f} * 10.0f);
  aid.maxAngle = angle(glm::vec3{1, 0, 1}, ft::math::kForward);  // the cone edge, exactly
  step();
  EXPECT_LT(angle(aid.transform().rotation(), start), 1e-4f) << "held, not tracked";

  enemy.transform().setPosition({10.0f, 0.0f, 0.0f});
  aid.maxAngleReset = angle(glm::vec3{1, 0, 0}, ft::math::kForward);
  // At exactly maxAngleReset the aid no longer holds, and one frame covers 10 of the 20 degrees
  // back to identity.
  step();
  EXPECT_NEAR(angle(aid.transform().rotation(), start), 10.0f, 1e-3f) << "eases toward rest";
}

TEST_F(AimAid, LargeTurnTakesSeveralFramesAndSmallOneLandsExactly) {
  auto& aid = makeAid<game::LookAtEnemy1>(arm);
  aid.canLean = true;
  enemy.transform().setPosition(onGround(25.0f));
  const glm::quat target = ft::math::lookRotation(onGround(25.0f));

  // The 25 degrees shrink to 15, then 5; the last 5 are less than a frame's 10, so the third step
  // has to stop on the goal.
  step();
  EXPECT_NEAR(angle(aid.transform().rotation(), target), 15.0f, 1e-3f);
  step();
  EXPECT_NEAR(angle(aid.transform().rotation(), target), 5.0f, 1e-3f);
  step();
  EXPECT_LT(angle(aid.transform().rotation(), target), 1e-4f);
  step();
  EXPECT_LT(angle(aid.transform().rotation(), target), 1e-4f) << "no overshoot";
}

TEST_F(AimAid, TracksFromItsOwnPositionNotTheEyePoint) {
  auto& aid = makeAid<game::LookAtEnemy1>(arm);
  aid.canLean = true;
  // 10000 degrees per second is 500 in a frame, more than any turn needs, so a single step reaches
  // the goal.
  aid.lookSpeed = 10000.0f;
  arm.transform().setPosition({-10.0f, 0.0f, 0.0f});
  enemy.transform().setPosition({0.0f, 0.0f, 10.0f});  // straight ahead of the eye
  // From the arm at x = -10 the enemy lies along (10, 0, 10), yaw 45; aimed from the eye it would
  // be yaw 0.
  step();
  EXPECT_NEAR(angle(aid.transform().forward(), glm::vec3{1, 0, 1}), 0.0f, 1e-3f);
}

TEST_F(AimAid, FixedHeightWhenNotLeaning) {
  auto& aid1 = makeAid<game::LookAtEnemy1>(arm);
  auto& aid0 = makeAid<game::LookAtEnemy>(world.createObject("spine"));
  aid1.lookSpeed = aid0.lookSpeed = 10000.0f;

  // Same height as the aid: LookAtEnemy1 still aims up along (dx, 10, dz).
  enemy.transform().setPosition({0.0f, 0.0f, 20.0f});
  step();
  EXPECT_NEAR(angle(aid1.transform().forward(), glm::vec3{0, 10, 20}), 0.0f, 1e-3f);
  EXPECT_GT(aid1.transform().forward().y, 0.4f);
  EXPECT_NEAR(aid0.transform().forward().y, 0.0f, 1e-5f);

  // High above: LookAtEnemy turns about the vertical only, LookAtEnemy1 keeps its 10 units.
  enemy.transform().setPosition({5.0f, 8.0f, 20.0f});
  step();
  EXPECT_NEAR(angle(aid1.transform().forward(), glm::vec3{5, 10, 20}), 0.0f, 1e-3f);
  EXPECT_NEAR(aid0.transform().forward().y, 0.0f, 1e-5f);
  EXPECT_NEAR(angle(aid0.transform().forward(), glm::vec3{5, 0, 20}), 0.0f, 1e-3f);

  aid1.canLean = true;
  step();
  EXPECT_NEAR(angle(aid1.transform().forward(), glm::vec3{5, 8, 20}), 0.0f, 1e-3f);
}

TEST_F(AimAid, ClassWideFlagTrailsTheArmByOneFrame) {
  auto& aid = makeAid<game::LookAtEnemy1>(arm);
  aid.rightArm = true;
  enemy.transform().setPosition(onGround(5.0f));

  // The arm flag reports tracking, not a finished turn: without canLean the goal here is about 45
  // degrees up, and this frame turns only 10.
  step();
  EXPECT_TRUE(aid.armOnTargetRight());
  EXPECT_FALSE(game::LookAtEnemy1::canShoot) << "set from the flags of the step before";
  step();
  EXPECT_TRUE(game::LookAtEnemy1::canShoot);
  EXPECT_FALSE(game::LookAtEnemy::canShoot) << "each class has its own flag";

  aid.enemy.reset();
  step();
  EXPECT_FALSE(aid.armOnTargetRight()) << "the arm flag clears at once";
  EXPECT_TRUE(game::LookAtEnemy1::canShoot);
  step();
  EXPECT_FALSE(game::LookAtEnemy1::canShoot);
}

TEST_F(AimAid, HoldsBetweenTheConesAfterTracking) {
  auto& aid = makeAid<game::LookAtEnemy1>(arm);
  aid.leftArm = true;
  aid.canLean = true;
  enemy.transform().setPosition(onGround(20.0f));
  // Two frames cover the 20 degrees, so the pose has settled before it is saved for the hold
  // check.
  step(5);
  const glm::quat tracked = aid.transform().rotation();
  ASSERT_TRUE(game::LookAtEnemy1::canShoot);

  enemy.transform().setPosition(onGround(60.0f));
  step(3);
  EXPECT_LT(angle(aid.transform().rotation(), tracked), 1e-4f);
  EXPECT_TRUE(aid.armOnTargetLeft());
  EXPECT_TRUE(game::LookAtEnemy1::canShoot);

  enemy.transform().setPosition(onGround(100.0f));
  // The first frame clears the arm flag; the second passes that on to canShoot.
  step(2);
  EXPECT_FALSE(aid.armOnTargetLeft());
  EXPECT_FALSE(game::LookAtEnemy1::canShoot);
}

TEST_F(AimAid, ArmsRestAtNinetyAboutXOthersAtIdentityInTheirParentsFrame) {
  auto& body = world.createObject("body");
  body.transform().setRotation(euler({0.0f, 70.0f, 0.0f}));
  // Passing false keeps the local rotation, not the world one, so the arm starts at local
  // identity, 90 degrees from its rest pose, and is 80 away after one frame.
  arm.setParent(&body, false);
  auto& spine = world.createObject("spine", &body);
  auto& armAid = makeAid<game::LookAtEnemy>(arm);
  auto& spineAid = makeAid<game::LookAtEnemy>(spine);
  armAid.leftArm = true;
  armAid.enemy.reset();
  spineAid.enemy.reset();
  const glm::quat armRest = euler({90.0f, 0.0f, 0.0f});
  spine.transform().setLocalRotation(euler({0.0f, 25.0f, 0.0f}));

  step();
  EXPECT_NEAR(angle(arm.transform().localRotation(), armRest), 80.0f, 1e-3f);
  EXPECT_NEAR(angle(spine.transform().localRotation(), ft::math::identity()), 15.0f, 1e-3f);
  // At 10 degrees a frame the arm's remaining 80 take about 8 frames and the spine's 15 take 2, so
  // 10 cover both.
  step(10);
  EXPECT_LT(angle(arm.transform().localRotation(), armRest), 1e-4f);
  EXPECT_LT(angle(spine.transform().localRotation(), ft::math::identity()), 1e-4f);
}

TEST_F(AimAid, DestroyedTargetCountsAsNone) {
  auto& aid = makeAid<game::LookAtEnemy1>(arm);
  aid.rightArm = true;
  enemy.transform().setPosition(onGround(5.0f));
  step(2);
  ASSERT_TRUE(game::LookAtEnemy1::canShoot);
  world.destroy(enemy);
  step();  // destruction is carried out at the end of this frame
  // Read after the destroying frame, since the aid still had its target during it; the next frame
  // is the first to ease toward rest.
  const float before = angle(arm.transform().localRotation(), euler({90, 0, 0}));
  step();
  EXPECT_FALSE(aid.armOnTargetRight());
  EXPECT_NEAR(angle(arm.transform().localRotation(), euler({90, 0, 0})), before - 10.0f, 1e-3f);
}

TEST_F(AimAid, LastArmAidToRunDecidesAndNonArmAidsLeaveTheFlag) {
  auto& onTarget = makeAid<game::LookAtEnemy1>(arm);
  onTarget.rightArm = true;
  // Made after the right arm and so run after it: without an enemy its own arm flag is false, and
  // that overwrites the true written by onTarget.
  auto& other = makeAid<game::LookAtEnemy1>(world.createObject("left"));
  other.leftArm = true;
  auto& plain = makeAid<game::LookAtEnemy1>(world.createObject("plain"));
  enemy.transform().setPosition(onGround(5.0f));
  other.enemy.reset();
  plain.enemy.reset();

  step(3);
  EXPECT_TRUE(onTarget.armOnTargetRight());
  EXPECT_FALSE(game::LookAtEnemy1::canShoot) << "the idle left arm runs after the right";

  other.setEnabled(false);
  step();
  EXPECT_TRUE(game::LookAtEnemy1::canShoot) << "the aid without arm marks changes nothing";
}

}  // namespace
