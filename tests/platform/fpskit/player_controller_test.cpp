// The player controller: damage, death with its fade and cover, and the ammunition display
// taken from the game.
#include "platform/fpskit/player_controller.h"

#include <gtest/gtest.h>

#include "platform/engine/ui/image.h"
#include "platform/engine/ui/text.h"
#include "platform/fpskit/kit_fixture.h"

namespace fpskit_test {
namespace {

// The time is kept as well as the count, so a test can check when the hook ran, not only that it
// did.
struct DeathWatch {
  int calls = 0;
  double calledAt = -1.0;
};

// A player with a black cover and a recording game-over hook, stepped one frame so that everything
// has started before a test deals damage.
class PlayerDeath : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.hooks().playerDiedAfterFade = [this] {
      ++watch.calls;
      // Game time, not a count of frames, so the delay can be compared with the time of death.
      watch.calledAt = rig.world.time().time;
    };
    cover = &rig.world.createObject("Black Cover");
    coverImage = cover->addComponent<ft::Image>();
    rig.controller->cover = cover;
    rig.frames(1);
  }
  Rig rig;
  DeathWatch watch;
  ft::GameObject* cover = nullptr;
  ft::Image* coverImage = nullptr;
};

TEST_F(PlayerDeath, GameOverHookRunsAfterTheFadeAndTheCoverGoesOneSecondLater) {
  // More than the 100 points the player has: the result is cut off at 0, not -50.
  rig.controller->applyDamage(150.0f);
  // No frame has passed since the damage, so this is the moment of death that the delays are
  // measured from.
  double diedAt = rig.world.time().time;
  EXPECT_EQ(rig.controller->hitPoints, 0.0f);
  EXPECT_TRUE(rig.controller->dead);
  EXPECT_TRUE(rig.controller->coverShown);

  // 1.2 s at 60 frames a second is 72 frames; the hook must wait for all of them.
  rig.frames(71);
  EXPECT_EQ(watch.calls, 0);
  EXPECT_GT(rig.controller->fadeAlpha, 0.9f);
  EXPECT_LT(rig.controller->fadeAlpha, 1.0f);
  EXPECT_TRUE(cover->activeSelf());
  // The image's alpha follows fadeAlpha, so the screen shows the same fade that the field reports.
  EXPECT_NEAR(coverImage->color.a, rig.controller->fadeAlpha, 1e-6f);
  rig.frames(1);
  ASSERT_EQ(watch.calls, 1);
  EXPECT_NEAR(watch.calledAt - diedAt, 1.2, 1e-4);
  EXPECT_EQ(rig.controller->fadeAlpha, 1.0f);

  // One second is 60 frames after the hook: at 59 the cover is still up, and the next frame takes
  // it away.
  rig.frames(59);
  EXPECT_TRUE(rig.controller->coverShown);
  rig.frames(1);
  EXPECT_FALSE(rig.controller->coverShown);
  EXPECT_FALSE(cover->activeSelf());
  // Two more seconds in which the player stays dead; the hook must not run again.
  rig.frames(120);
  EXPECT_EQ(watch.calls, 1) << "one death, one game over";
}

// No damage call is made here, so the controller has to notice the low value in its own frame
// step. The limit is one point, so 0.5 is dead although it is above zero.
TEST_F(PlayerDeath, HitPointsWrittenBelowOneAreADeathToo) {
  rig.controller->hitPoints = 0.5f;  // a script or the game writing the field
  rig.frames(1);
  // Read after the frame, because the death is noticed during that frame and the 1.2 s count from
  // there. The 80 frames below leave room beyond the 72 needed.
  double diedAt = rig.world.time().time;
  EXPECT_TRUE(rig.controller->dead);
  rig.frames(80);
  ASSERT_EQ(watch.calls, 1);
  EXPECT_NEAR(watch.calledAt - diedAt, 1.2, 1e-4);
}

TEST_F(PlayerDeath, TheFadeFollowsGameTime) {
  rig.controller->applyDamage(100.0f);
  rig.world.time().timeScale = 0.0f;  // paused: no game time passes
  // Frames still run at time scale 0, more than enough of them to finish the fade if it counted
  // frames instead of game time.
  rig.frames(200);
  EXPECT_EQ(watch.calls, 0);
  EXPECT_EQ(rig.controller->fadeAlpha, 0.0f);
  rig.world.time().timeScale = 1.0f;
  // The full 72 frames of the fade and one to spare.
  rig.frames(73);
  EXPECT_EQ(watch.calls, 1);
}

TEST(PlayerController, DamageIsClampedAndOnePointIsStillAlive) {
  Rig rig;
  rig.frames(1);
  // Negative damage counts as none, so it cannot heal.
  rig.controller->applyDamage(-50.0f);
  EXPECT_EQ(rig.controller->hitPoints, 100.0f);
  rig.controller->applyDamage(99.0f);
  EXPECT_EQ(rig.controller->hitPoints, 1.0f);
  EXPECT_FALSE(rig.controller->dead);
  // Takes 1 point down to 0.5, which is below one point and so a death. The remainder is kept, as
  // the last check shows: the later 10 points change nothing.
  rig.controller->applyDamage(0.5f, glm::vec3(0, 0, 5));  // the force path counts the same
  EXPECT_TRUE(rig.controller->dead);
  rig.controller->applyDamage(10.0f);  // nothing more once dead
  EXPECT_EQ(rig.controller->hitPoints, 0.5f);
}

TEST(PlayerController, TakesTheAmmunitionDisplayFromTheGameAndShowsTheWeaponInHand) {
  Rig rig;
  ft::GameObject& display = rig.world.createObject("ammoUiObj");
  ft::GameObject& shadow = rig.world.createObject("ammoUiObjShadow");
  auto* label = display.addComponent<ft::Text>();
  // The shadow's label is on a child while the main label is on the display object itself, so the
  // controller has to find the text in both arrangements.
  auto* shadowLabel = rig.world.createObject("label", &shadow).addComponent<ft::Text>();
  rig.hooks().ammoDisplays = [&] { return ft::AmmoDisplayObjects{&display, &shadow}; };
  rig.controller->weapon = rig.gun;
  // This field holds the rounds now in the magazine, whatever its name suggests, and `ammo` holds
  // the reserve; the label reads magazine, then reserve.
  rig.gun->bulletsToReload = 12;
  rig.gun->ammo = 90;
  rig.frames(1);
  EXPECT_EQ(rig.controller->ammoDisplay.get(), &display);
  EXPECT_EQ(rig.controller->ammoDisplayShadow.get(), &shadow);
  EXPECT_EQ(label->text, "12/90");
  EXPECT_EQ(shadowLabel->text, "12/90");
}

}  // namespace
}  // namespace fpskit_test
