// The minimap and the damage indicator follow the player object they are given; the indicator
// turns a hit into a direction relative to the player's facing.
#include <gtest/gtest.h>

#include "platform/engine/core/world.h"
#include "platform/engine/math/math3d.h"
#include "platform/services/damage_indicator.h"
#include "platform/services/minimap.h"

namespace {

// Twenty of these steps make a third of a second and forty make two thirds, which the display-time
// test below counts on.
constexpr float kFrame = 1.0f / 60.0f;

class PlayerFollowers : public ::testing::Test {
 protected:
  ft::World world;
  // Members are initialised in declaration order, so world must stay above the objects made from
  // it, and hud above the components added to it.
  ft::GameObject& player = world.createObject("FPS Player");
  ft::GameObject& hud = world.createObject("HUD");
  ft::Minimap* minimap = hud.addComponent<ft::Minimap>();
  ft::DamageIndicator* indicator = hud.addComponent<ft::DamageIndicator>();
};

TEST_F(PlayerFollowers, FollowPositionAndFacingEveryFrame) {
  minimap->player = &player;
  indicator->localPlayer = &player;
  player.transform().setPosition({3, 0, -4});
  player.transform().setRotation(ft::math::euler({0, 90, 0}));
  world.step(kFrame);
  EXPECT_EQ(minimap->center, glm::vec3(3, 0, -4));
  EXPECT_NEAR(minimap->heading, 90.0f, 1e-3f);
  EXPECT_EQ(indicator->playerPosition, glm::vec3(3, 0, -4));
  EXPECT_NEAR(indicator->playerHeading, 90.0f, 1e-3f);

  // Looking down keeps the heading of the turn about Y.
  player.transform().setRotation(ft::math::euler({30, 270, 0}));
  world.step(kFrame);
  EXPECT_NEAR(minimap->heading, 270.0f, 1e-3f);
}

TEST_F(PlayerFollowers, KeepTheLastValuesWhenThePlayerIsGone) {
  minimap->player = &player;
  player.transform().setPosition({1, 2, 3});
  world.step(kFrame);
  // Two steps follow the destroy, so the centre has to hold beyond the first frame without a
  // player.
  world.destroy(player);
  world.step(kFrame);
  world.step(kFrame);
  EXPECT_EQ(minimap->center, glm::vec3(1, 2, 3));
}

TEST_F(PlayerFollowers, HitDirectionIsRelativeToTheFacing) {
  indicator->localPlayer = &player;
  player.transform().setRotation(ft::math::euler({0, 90, 0}));  // facing +X
  struct Case {
    glm::vec3 from;
    float angle;
  };
  // No step runs before these hits, so registerHit has to use the facing at the moment of the hit.
  // With +Z as heading 0 and +X as 90, a hit from -Z lies at 180, and 180 - 90 gives 90; one from
  // +Z gives 0 - 90 = -90. The last case expects 180 rather than -180 directly behind, and its
  // height of 5 must not change the angle.
  for (Case c : {Case{{10, 0, 0}, 0.0f}, Case{{0, 0, -10}, 90.0f}, Case{{0, 0, 10}, -90.0f},
                 Case{{-10, 5, 0}, 180.0f}}) {
    indicator->registerHit(c.from);
    EXPECT_NEAR(indicator->lastHitAngle, c.angle, 1e-3f) << c.from.x << "," << c.from.z;
  }
  EXPECT_EQ(indicator->hits, 4);
}

TEST_F(PlayerFollowers, AHitShowsForItsDisplayTime) {
  indicator->localPlayer = &player;
  indicator->displaySeconds = 0.5f;
  EXPECT_FALSE(indicator->showing());
  world.step(kFrame);
  indicator->registerHit({0, 0, 5});
  EXPECT_TRUE(indicator->showing());
  // 20 frames are about 0.33 s, short of the 0.5 s display time; the next 20 bring it to about
  // 0.67 s, past it.
  for (int i = 0; i < 20; ++i) world.step(kFrame);
  EXPECT_TRUE(indicator->showing());
  for (int i = 0; i < 20; ++i) world.step(kFrame);
  EXPECT_FALSE(indicator->showing());
}

}  // namespace
