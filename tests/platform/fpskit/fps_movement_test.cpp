// Walking the player's capsule on the physics world: speed, facing, walls, steps, falling,
// and the flags the inventory reads.
#include "platform/fpskit/fps_movement.h"

#include <gtest/gtest.h>

#include "platform/engine/input/input_service.h"
#include "platform/engine/math/math3d.h"
#include "platform/fpskit/kit_fixture.h"

namespace fpskit_test {
namespace {

class Walking : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.box("Ground", {0, -0.5f, 0}, {40, 1, 40});
    move = rig.player->addComponent<ft::FpsMovement>();
    rig.frames(1);
  }
  glm::vec3 at() const { return rig.player->transform().position(); }
  Rig rig;
  ft::FpsMovement* move = nullptr;
};

TEST_F(Walking, StandsOnTheGroundAndWalksAtWalkingSpeed) {
  EXPECT_TRUE(move->grounded);
  EXPECT_NEAR(at().y, 0.9f, 1e-3f) << "half the capsule above the ground";
  glm::vec3 from = at();
  rig.input->moveY = 1.0f;
  rig.frames(60);
  EXPECT_NEAR(at().z - from.z, 4.0f, 0.01f);
  EXPECT_NEAR(at().x, from.x, 1e-4f);
  EXPECT_NEAR(at().y, 0.9f, 1e-3f);
  EXPECT_FLOAT_EQ(move->inputY, 1.0f);
  EXPECT_TRUE(move->canRun);
  EXPECT_FALSE(move->sprintActive);
}

TEST_F(Walking, SprintsWhileHeldAndMovingForward) {
  rig.input->sprintHold = true;
  rig.frames(1);
  EXPECT_FALSE(move->sprintActive) << "standing still";
  glm::vec3 from = at();
  rig.input->moveY = 1.0f;
  rig.frames(60);
  EXPECT_TRUE(move->sprintActive);
  EXPECT_NEAR(at().z - from.z, 7.0f, 0.01f);
  rig.input->moveY = -1.0f;
  rig.frames(1);
  EXPECT_FALSE(move->canRun);
  EXPECT_FALSE(move->sprintActive);
}

TEST_F(Walking, FollowsTheFacingAndTheInputServiceAxes) {
  rig.player->transform().setRotation(ft::math::euler({0.0f, 90.0f, 0.0f}));
  rig.world.service<ft::InputService>().setAxis("Vertical", 1.0f);
  rig.world.service<ft::InputService>().setAxis("Horizontal", 1.0f);
  glm::vec3 from = at();
  rig.frames(30);
  glm::vec3 d = at() - from;
  // Facing +X, forward is +X and right is -Z; a diagonal is no faster than walking.
  EXPECT_NEAR(glm::length(glm::vec2(d.x, d.z)), 2.0f, 0.01f);
  EXPECT_NEAR(d.x, d.x > 0 ? -d.z : 0.0f, 0.01f);
  EXPECT_GT(d.x, 0.0f);
}

TEST_F(Walking, StopsAtAWallAndSlidesAlongIt) {
  rig.box("Wall", {0, 1, 3.0f}, {40, 3, 0.5f});
  rig.input->moveY = 1.0f;
  rig.frames(120);
  EXPECT_NEAR(at().z, 2.75f - 0.4f - 0.02f, 0.02f);
  float z = at().z;
  rig.input->moveX = 1.0f;
  rig.frames(30);
  EXPECT_GT(at().x, 1.0f) << "slides sideways along the wall";
  EXPECT_NEAR(at().z, z, 0.02f);
}

// A frame's move longer than the capsule is wide, at a wall thinner than the capsule: only the
// probes of the move stop it, so a probe skipped wrongly would carry the player through.
TEST_F(Walking, ALongMoveStopsAtAThinWallFromAnyDistance) {
  rig.box("ThinWall", {0, 1, 3.0f}, {40, 3, 0.05f});
  rig.input->moveY = 1.0f;
  rig.input->sprintHold = true;
  const float face = 3.0f - 0.025f - 0.4f - 0.02f;  // the capsule's centre against the wall
  for (float startZ : {-1.0f, 0.2f, 0.9f, 1.35f, 1.5f, 2.0f, 2.4f}) {
    for (float dt : {0.05f, 0.2f, 0.35f}) {
      SCOPED_TRACE("from z = " + std::to_string(startZ) + ", frames of " + std::to_string(dt));
      rig.player->transform().setPosition({0, 0.9f, startZ});
      rig.frames(1, 0.0f);
      rig.frames(static_cast<int>(5.0f / (7.0f * dt)) + 2, dt);  // sprinting, past the wall
      EXPECT_NEAR(at().z, face, 0.03f);
    }
  }
}

TEST_F(Walking, WalksUpALowStepButNotABox) {
  rig.box("Step", {0, 0.1f, 3.0f}, {4, 0.2f, 2});
  rig.box("Crate", {5, 0.5f, 3.0f}, {2, 1, 2});
  rig.input->moveY = 1.0f;
  rig.frames(60);
  EXPECT_NEAR(at().y, 1.1f, 0.01f) << "on top of the step";
  rig.player->transform().setPosition({5, 0.9f, 0});
  rig.frames(60);
  EXPECT_LT(at().z, 2.0f - 0.4f + 0.01f) << "the crate stops the player";
}

TEST_F(Walking, FallsOffAnEdgeAndLands) {
  rig.player->transform().setPosition({0, 5.0f, 0});
  rig.frames(1);
  EXPECT_FALSE(move->grounded);
  rig.frames(60);
  EXPECT_TRUE(move->grounded);
  EXPECT_NEAR(at().y, 0.9f, 1e-3f);
}

TEST_F(Walking, TheDeadDoNotWalk) {
  rig.controller->applyDamage(100.0f);
  rig.input->moveY = 1.0f;
  glm::vec3 from = at();
  rig.frames(30);
  EXPECT_NEAR(glm::distance(at(), from), 0.0f, 1e-4f);
  EXPECT_EQ(move->inputY, 0.0f);
}

}  // namespace
}  // namespace fpskit_test
