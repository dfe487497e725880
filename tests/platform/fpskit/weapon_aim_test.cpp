// The weapon's aim ray and the aim readout of its late frame step: crosshair, enemy-hit
// text, the short rest before it shows, auto-fire and the auto-assist report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/math/math3d.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/text.h"
#include "platform/fpskit/kit_fixture.h"

namespace fpskit_test {
namespace {

// The crosshair's colours: white over scenery, red over an enemy. Compared exactly, so the kit
// must set these very values.
const glm::vec4 kWhite{1, 1, 1, 1};
const glm::vec4 kRed{1, 0, 0, 1};

// The player is turned and the camera tilted, so a ray built from local axes would not match. The
// camera's offset has length sqrt(0.09 + 0.36 + 0.04) = 0.7, which puts the start 0.63 ahead of
// the camera. No frame is run: the ray comes from the transforms as they stand.
TEST(AimRay, StartsAheadOfTheCameraByNineTenthsOfThePlayerCameraDistance) {
  Rig rig;
  rig.player->transform().setRotation(ft::math::euler({0.0f, 90.0f, 0.0f}));
  rig.camera->transform().setLocalPosition({0.3f, 0.6f, 0.2f});
  rig.camera->transform().setLocalRotation(ft::math::euler({-20.0f, 0.0f, 0.0f}));
  rig.gun->range = 55.0f;
  auto ray = rig.gun->aimRay();
  ASSERT_TRUE(ray);
  glm::vec3 c = rig.camera->transform().position();
  glm::vec3 f = rig.camera->transform().forward();
  float d = glm::distance(rig.player->transform().position(), c);
  EXPECT_NEAR(d, glm::length(glm::vec3(0.3f, 0.6f, 0.2f)), 1e-5f);
  glm::vec3 expected = c + f * (0.9f * d);
  EXPECT_NEAR(glm::distance(ray->origin, expected), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::distance(ray->direction, f), 0.0f, 1e-5f);
  EXPECT_EQ(ray->range, 55.0f);
}

TEST(AimRay, TakesTheNearestHitAndNothingBetweenCameraAndStart) {
  Rig rig;
  // Camera at (0, 1.7, 0) looking along +Z; the ray starts at z = 0.63.
  rig.box("inside the gap", {0, 1.7f, 0.3f}, {0.2f, 0.2f, 0.2f});
  // Made before the nearer box, so the order of creation cannot pass for the order of distance.
  rig.box("far", {0, 1.7f, 12.0f}, {2, 2, 0.5f});
  rig.box("near", {0, 1.7f, 6.0f}, {2, 2, 0.5f});
  auto hit = rig.gun->castAimRay();
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object().name(), "near");
  // The front face is at 6 - 0.25 = 5.75. The distance counts from the start of the ray, not from
  // the camera, so it is 5.12.
  EXPECT_NEAR(hit->point.z, 5.75f, 1e-3f);
  EXPECT_NEAR(hit->distance, 5.75f - 0.63f, 1e-3f);
}

// The range is measured from the start of the ray at z = 0.63. The far box begins at z = 29.75, so
// a range of 20 ends short of it and a range of 40 reaches it. The nearer box is on the layer that
// rays ignore and must not be reported either time.
TEST(AimRay, ReachesOnlyTheWeaponsRangeAndDefaultLayers) {
  Rig rig;
  rig.box("hidden", {0, 1.7f, 4.0f}, {2, 2, 0.5f}, nullptr, ft::layers::IgnoreRaycast);
  rig.box("far", {0, 1.7f, 30.0f}, {2, 2, 0.5f});
  rig.gun->range = 20.0f;
  EXPECT_FALSE(rig.gun->castAimRay());
  rig.gun->range = 40.0f;
  auto hit = rig.gun->castAimRay();
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object().name(), "far");
}

// The shield spans z 0.9 to 1.1, ahead of the start at 0.63, so it is skipped because it belongs
// to the player and not because of where it is.
TEST(AimRay, LooksThroughThePlayersOwnColliders) {
  Rig rig;
  // A shield carried by the player, right where the ray starts.
  rig.box("shield", {0, 1.7f, 1.0f}, {1, 1, 0.2f}, rig.player);
  rig.box("wall", {0, 1.7f, 8.0f}, {2, 2, 0.5f});
  auto hit = rig.gun->castAimRay();
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object().name(), "wall");
  EXPECT_NEAR(hit->distance, 7.75f - 0.63f, 1e-2f);
}

// Connects a crosshair, a text and the two aim hooks to the rig. Tests put something on the ray,
// step frames and read what the late step wrote.
class AimReadout : public ::testing::Test {
 protected:
  void SetUp() override {
    crosshair = rig.world.createObject("Crosshair").addComponent<ft::Image>();
    text = rig.world.createObject("EnemyHit").addComponent<ft::Text>();
    rig.controller->crosshair = crosshair;
    rig.controller->enemyHitText = text;
    // Reads the member each time it is called, so a test can turn auto-assist on and off between
    // frames.
    rig.hooks().autoAssistOn = [this] { return assist; };
    rig.hooks().reportAimedEnemy = [this](ft::GameObject& root) { reported.push_back(&root); };
  }
  Rig rig;
  ft::Image* crosshair = nullptr;
  ft::Text* text = nullptr;
  bool assist = false;
  std::vector<ft::GameObject*> reported;
};

TEST_F(AimReadout, ShowsTheSoldiersHealthShareWithThePattern) {
  struct Case {
    float health;
    std::string text;
  };
  // The share is taken of 200 points and rounded to a whole percent. 0.9 is 0.45 %, which rounds
  // to 0, and a zero is shown without a digit, as "HP: %". Values over 200 are not cut off, so 250
  // gives 125, and negative health gives an empty text.
  const std::vector<Case> cases{
      {100.0f, "HP: 50%"},  {200.0f, "HP: 100%"}, {1.0f, "HP: 1%"},  // 0.5 rounds away from zero
      {0.9f, "HP: %"},      {0.0f, "HP: %"},      {199.0f, "HP: 100%"},  // 99.5
      {250.0f, "HP: 125%"}, {-10.0f, ""},
  };
  auto s = rig.soldier({0, 1.7f, 5.0f}, 0.0f);
  rig.frames(1);
  for (const Case& c : cases) {
    s.health->health = c.health;
    // Makes a frame that writes nothing visible; otherwise an empty or repeated text could pass by
    // accident.
    text->text = "stale";
    rig.frames(1);
    EXPECT_EQ(text->text, c.text) << "health " << c.health;
    EXPECT_EQ(rig.gun->enemyHitReadout, c.text) << "health " << c.health;
  }
  s.health->health = 100.0f;
  rig.frames(1);
  EXPECT_EQ(crosshair->color, kRed);
}

TEST_F(AimReadout, SceneryTurnsTheCrosshairWhiteAndClearsTheText) {
  auto s = rig.soldier({0, 1.7f, 5.0f}, 100.0f);
  rig.frames(2);
  ASSERT_EQ(text->text, "HP: 50%");
  ASSERT_GT(rig.gun->aimRestTime, 0.0f);
  // The crate's front is at z = 2.5, ahead of the soldier's at 4.7, so the nearest hit is now
  // scenery.
  rig.box("crate", {0, 1.7f, 3.0f}, {1, 1, 1});
  rig.frames(1);
  EXPECT_EQ(crosshair->color, kWhite);
  EXPECT_EQ(text->text, "");
  // Scenery starts the rest time again, so the readout has to wait anew when the aim returns to an
  // enemy.
  EXPECT_EQ(rig.gun->aimRestTime, 0.0f);
  EXPECT_TRUE(s.probe->plain.empty());
}

// The box itself still has its hit box tag; only the root's tag differs. Auto-assist is on, so the
// empty report list shows that the root was rejected.
TEST_F(AimReadout, AHitBoxUnderARootNotTaggedEnemyIsScenery) {
  rig.soldier({0, 1.7f, 5.0f}, 100.0f, "Untagged");  // a companion, say
  assist = true;
  rig.frames(3);
  EXPECT_EQ(crosshair->color, kWhite);
  EXPECT_EQ(text->text, "");
  EXPECT_TRUE(reported.empty());
}

// An empty ray differs from scenery: the last text and colour stay instead of being cleared.
TEST_F(AimReadout, NothingOnTheRayChangesNothing) {
  auto s = rig.soldier({0, 1.7f, 5.0f}, 100.0f);
  rig.frames(2);
  ASSERT_EQ(text->text, "HP: 50%");
  s.root->setActive(false);  // the soldier leaves the ray: open sky behind
  rig.frames(2);
  EXPECT_EQ(text->text, "HP: 50%");
  EXPECT_EQ(crosshair->color, kRed);
}

TEST_F(AimReadout, WaitsUntilTheAimHasRestedLongerThanAHundredthOfASecond) {
  rig.soldier({0, 1.7f, 5.0f}, 100.0f);
  // A normal frame of about 0.017 s would pass the limit at once, so smaller steps are used: two
  // make 0.008 s, still short of it, and the third makes 0.012 s.
  rig.frames(1, 0.004f);
  rig.frames(1, 0.004f);
  EXPECT_EQ(text->text, "");
  EXPECT_NEAR(rig.gun->aimRestTime, 0.008f, 1e-6f);
  rig.frames(1, 0.004f);
  EXPECT_EQ(text->text, "HP: 50%");
}

TEST_F(AimReadout, ReportsTheAimedEnemyOnlyWhileAutoAssistIsOn) {
  auto s = rig.soldier({0, 1.7f, 5.0f}, 100.0f);
  rig.frames(3);
  EXPECT_TRUE(reported.empty());
  assist = true;
  rig.frames(2);
  // One report in each frame the enemy is aimed at, not one for each new target.
  ASSERT_EQ(reported.size(), 2u);
  EXPECT_EQ(reported[0], s.root);
  assist = false;
  rig.frames(2);
  EXPECT_EQ(reported.size(), 2u);
}

TEST_F(AimReadout, AutoFireShootsTheAimedSoldierAtTheRateOfFire) {
  auto s = rig.soldier({0, 1.7f, 5.0f}, 100.0f);
  rig.gun->fireRate = 0.25f;
  rig.gun->damage = 30.0f;
  rig.frames(60);
  EXPECT_TRUE(s.probe->plain.empty()) << "auto-fire is off";
  rig.controller->autoFire = true;
  rig.frames(60);  // one second: shots at 0, 0.25, 0.5 and 0.75 s
  // The four hits add up to 120, more than the soldier's 100 health, but the probe does not lower
  // the health, so the target stays valid and the rate of fire alone sets the count.
  EXPECT_EQ(s.probe->plain, (std::vector<float>{30, 30, 30, 30}));
  EXPECT_EQ(s.probe->forced, 0);
  // The magazine starts at 30, and each shot takes one round.
  EXPECT_EQ(rig.gun->bulletsToReload, 26);
}

}  // namespace
}  // namespace fpskit_test
