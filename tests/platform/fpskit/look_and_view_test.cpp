// Looking around: the look controller's turning, its published instance and facing a
// point; the camera's toggle that cancels the player's actions; the iron sights' zoom.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/math/math3d.h"
#include "platform/fpskit/fps_movement.h"
#include "platform/fpskit/kit_fixture.h"
#include "platform/fpskit/look_controller.h"

namespace fpskit_test {
namespace {

TEST(LookController, PublishesItselfWhenItStarts) {
  Rig rig;
  auto* look = rig.player->addComponent<ft::LookController>();
  // `live` is shared by every world in the process, so the check is only that it does not name
  // this controller yet, not that it is empty.
  EXPECT_NE(ft::LookController::live.get(), look);
  rig.frames(1);
  EXPECT_EQ(ft::LookController::live.get(), look);
  {
    Rig next;  // the next level's controller replaces it
    auto* other = next.player->addComponent<ft::LookController>();
    next.frames(1);
    EXPECT_EQ(ft::LookController::live.get(), other);
  }
  // The first controller still exists in the outer rig, yet `live` does not fall back to it: the
  // last one to start replaced it, and that one went with its world.
  EXPECT_EQ(ft::LookController::live.get(), nullptr) << "a destroyed controller reads as gone";
}

// One frame of input turns the view by input times sensitivity: yaw 10 * 2.25 = 22.5 and pitch -(4
// * 2.25) = -9. A positive lookY therefore lowers the pitch angle, which raises the view.
TEST(LookController, TurnsByLookInputTimesSensitivity) {
  Rig rig;
  auto* look = rig.player->addComponent<ft::LookController>();
  look->sensitivity = 2.25f;
  rig.frames(1);
  rig.input->lookX = 10.0f;
  rig.input->lookY = 4.0f;
  rig.frames(1);
  EXPECT_NEAR(look->yaw, 22.5f, 1e-4f);
  EXPECT_NEAR(look->pitch, -9.0f, 1e-4f);  // looking up
  EXPECT_TRUE(rig.view->rotating);
  glm::vec3 f = rig.camera->transform().forward();
  EXPECT_GT(f.y, 0.0f);
  // Forward is +Z at yaw 0, so the heading is atan2(x, z), with x first.
  EXPECT_NEAR(glm::degrees(std::atan2(f.x, f.z)), 22.5f, 1e-3f);
  EXPECT_EQ(rig.input->lookX, 0.0f) << "look values last one frame";
  // A frame without look input drops `rotating` but keeps the angles.
  rig.frames(1);
  EXPECT_FALSE(rig.view->rotating);
  EXPECT_NEAR(look->yaw, 22.5f, 1e-4f);

  // Adds 100 * 2.25 = 225 degrees to the pitch of -9, far past the limit, so the result must be
  // exactly maxPitch.
  rig.input->lookY = -100.0f;
  rig.frames(1);
  EXPECT_EQ(look->pitch, look->maxPitch);
}

// The camera sits off the axis the player turns about, so turning also moves the camera. A
// direction worked out from its old place would miss the target.
TEST(LookController, FacesAPointSoTheViewPassesThroughIt) {
  Rig rig;
  auto* look = rig.player->addComponent<ft::LookController>();
  rig.camera->transform().setLocalPosition({0.2f, 0.7f, 0.1f});  // off the player's axis
  rig.frames(1);
  glm::vec3 target{-4.0f, 0.5f, -7.0f};
  look->faceTowards(target);
  // Read after the turn, since that is where the view now starts. A dot product above 0.99999
  // allows an error of about a quarter of a degree.
  glm::vec3 c = rig.camera->transform().position();
  glm::vec3 toTarget = glm::normalize(target - c);
  EXPECT_GT(glm::dot(rig.camera->transform().forward(), toTarget), 0.99999f);
}

// Holding the toggle for three frames cancels once, because only the change from released to held
// counts. After a release, the next hold cancels again, which gives the second call.
TEST(FpsCamera, TheToggleHoldCancelsThePlayersActionsOnce) {
  Rig rig;
  rig.frames(1);
  rig.input->toggleCameraHold = true;
  rig.frames(3);
  EXPECT_TRUE(rig.view->thirdPersonActive);
  EXPECT_EQ(rig.inventory->calls, (std::vector<std::string>{"cancel actions"}));
  rig.input->toggleCameraHold = false;
  rig.frames(1);
  EXPECT_FALSE(rig.view->thirdPersonActive);
  rig.input->toggleCameraHold = true;
  rig.frames(1);
  EXPECT_EQ(rig.inventory->calls.size(), 2u);
}

TEST(FpsCamera, AnimationAnglesEaseBackToRest) {
  Rig rig;
  rig.view->animAngles = {5.0f, -3.0f, 0.0f};
  rig.frames(60);
  EXPECT_LT(glm::length(rig.view->animAngles), 0.01f);
}

TEST(IronSights, ZoomsWhileHeldWithAGunThatCanAim) {
  Rig rig;
  // Linked by hand because the fake inventory does not tell the sights which weapon is in hand.
  rig.sights->weapon = rig.gun;
  rig.frames(1);
  rig.input->zoomHold = true;
  rig.frames(1);
  EXPECT_TRUE(rig.controller->zoomed);
  // `zoomHold` stays true here and during the switch below, so each time the zoom ends because of
  // the one state that was set. Each state is cleared before the next is tried.
  rig.sights->reloading = true;
  rig.frames(1);
  EXPECT_FALSE(rig.controller->zoomed);
  rig.sights->reloading = false;
  rig.inventory->switching = true;
  rig.frames(1);
  EXPECT_FALSE(rig.controller->zoomed);
  rig.inventory->switching = false;
  rig.input->zoomHold = false;
  rig.frames(1);
  EXPECT_FALSE(rig.controller->zoomed);
}

// The sights ease only the node's height, towards `switchMove`, which is 0 at rest. The x and z
// values must come through unchanged, so they are compared exactly.
TEST(IronSights, TheGunNodeRisesToRestAfterASwitch) {
  Rig rig;
  rig.sights->gun = rig.gunObject;
  rig.gunObject->transform().setLocalPosition({0.1f, -0.3f, 0.2f});  // where a switch puts it
  rig.frames(60);
  glm::vec3 p = rig.gunObject->transform().localPosition();
  EXPECT_NEAR(p.y, 0.0f, 1e-3f);
  EXPECT_EQ(p.x, 0.1f);
  EXPECT_EQ(p.z, 0.2f);
  rig.sights->switchMove = -0.4f;  // the outgoing weapon goes down
  rig.frames(60);
  EXPECT_NEAR(rig.gunObject->transform().localPosition().y, -0.4f, 1e-3f);
}

}  // namespace
}  // namespace fpskit_test
