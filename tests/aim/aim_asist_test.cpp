// The ray aid: the main camera's ray through GunPoint's raw world position, and the turn
// toward what it hits.
#include "aim/aim_asist.h"

#include <gtest/gtest.h>

#include "platform/engine/camera/camera.h"
#include "platform/engine/core/world.h"
#include "platform/engine/math/math3d.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics.h"

namespace {

class RayAid : public ::testing::Test {
 protected:
  void SetUp() override {
    camera.setTag("MainCamera");
    camera.addComponent<ft::Camera>();
    // (0.5, 0.5) is the centre of the view: the ray runs along +Z.
    gunPoint.transform().setPosition({0.5f, 0.5f, 3.0f});
    aid = world.createObject("aid").addComponent<game::AimAsist>();
    aid->GunPoint = &gunPoint;
    aid->rayMask = ft::layers::mask(ft::layers::Default);
  }
  // A box on the ray at z = 10 whose object origin sits 2 m to the right of it.
  ft::GameObject& target(const char* tag, int layer = ft::layers::Default) {
    auto& o = world.createObject("target");
    o.setTag(tag);
    o.setLayer(layer);
    o.transform().setPosition({2.0f, 0.0f, 10.0f});
    auto* box = o.addComponent<ft::BoxCollider>();
    box->center = {-2.0f, 0.0f, 0.0f};
    box->refresh();
    return o;
  }

  ft::World world;
  ft::GameObject& camera = world.createObject("camera");
  ft::GameObject& gunPoint = world.createObject("gunPoint");
  game::AimAsist* aid = nullptr;
};

TEST_F(RayAid, TurnsTheCameraTowardTheHitObjectsOrigin) {
  target("Enemy");
  world.step(1 / 60.f);
  EXPECT_EQ(world.log().count("Gudoooo"), 1u);
  EXPECT_NEAR(ft::math::angle(camera.transform().forward(), glm::vec3{2, 0, 10}), 0.0f, 1e-3f);
  EXPECT_NEAR(ft::math::angle(aid->Ray.direction, ft::math::kForward), 0.0f, 1e-4f);
}

TEST_F(RayAid, WoodMaskedLayersAndMissesLeaveTheCamera) {
  for (auto [tag, layer] : {std::pair{"Wood", ft::layers::Default}, {"Enemy", ft::layers::Enemy}}) {
    auto& t = target(tag, layer);
    world.step(1 / 60.f);
    EXPECT_EQ(world.log().count("Gudoooo"), 0u) << tag;
    EXPECT_NEAR(ft::math::angle(camera.transform().forward(), ft::math::kForward), 0.0f, 1e-5f);
    world.destroy(t);
    world.step(1 / 60.f);
  }
  gunPoint.transform().setPosition({0.5f, 0.5f, 0.0f});
  world.step(1 / 60.f);  // nothing there
  EXPECT_EQ(world.log().count("Gudoooo"), 0u);
}

TEST_F(RayAid, GunPointIsTakenAsAViewportPointWithoutConversion) {
  gunPoint.transform().setPosition({1.0f, 0.5f, -40.0f});  // right edge of the view
  world.step(1 / 60.f);
  const auto* cam = camera.getComponent<ft::Camera>();
  const ft::Ray expected = cam->viewportPointToRay({1.0f, 0.5f});
  EXPECT_NEAR(ft::math::angle(aid->Ray.direction, expected.direction), 0.0f, 1e-4f);
  EXPECT_GT(aid->Ray.direction.x, 0.5f);
}

}  // namespace
