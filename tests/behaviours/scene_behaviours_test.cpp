// Behaviours that read the engine's input, camera, animation, device and physics: the
// showcase orbit, the test walker, the sky, the clip logger, the share button, the edge
// trigger and the squad wiring.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "behaviours/change_animation_motions.h"
#include "behaviours/edge_climb_trigger_activate.h"
#include "behaviours/player_move_3d.h"
#include "behaviours/rotate_camers.h"
#include "behaviours/rotate_sky_box.h"
#include "behaviours/social_media_sharing.h"
#include "behaviours/squad_member_setter.h"
#include "platform/engine/camera/camera.h"
#include "platform/engine/content/content.h"
#include "platform/engine/core/world.h"
#include "platform/engine/device/device_service.h"
#include "platform/engine/input/input_service.h"
#include "platform/engine/physics/rigidbody.h"

namespace {

using nlohmann::json;

// Drives each behaviour through a real world: a test sets up objects or a small JSON scene, feeds
// touches, axes or positions between frames, steps at 60 frames a second and reads the result back
// from the component or from a world service. Input and field changes made between steps are seen
// by the frames that follow, so the order of setting and stepping is part of each test.
constexpr float kDt = 1.0f / 60.0f;

struct Showcase : ::testing::Test {
  Showcase() {
    auto& model = w.createObject("model");
    model.transform().setPosition({0, 0, 0});
    auto& cam = w.createObject("camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0, 1, -4});
    camera = cam.addComponent<ft::Camera>();
    orbit = cam.addComponent<game::RotateCamers>();
    orbit->VehicleModels = &model;
    // One frame runs before each test body, so what a test sets, such as a field of view of 52, is
    // not part of the behaviour's first frame.
    w.step(kDt);
  }
  ft::InputService& input() { return w.service<ft::InputService>(); }
  ft::World w;
  ft::Camera* camera = nullptr;
  game::RotateCamers* orbit = nullptr;
};

TEST_F(Showcase, IdleOrbitSettlesAtATenthOfADegreePerFrameAndZoomsOut) {
  // Starts away from the idle value of 60, so that the zoom out has something to do.
  camera->fieldOfView = 52.0f;
  w.stepFrames(600, kDt);
  EXPECT_NEAR(orbit->orbitStep(), 0.1f, 1e-3f);
  EXPECT_NEAR(camera->fieldOfView, 60.0f, 0.05f);
  // The camera keeps its distance from the model while it orbits.
  EXPECT_NEAR(
      glm::length(glm::vec2(camera->transform().position().x, camera->transform().position().z)),
      4.0f, 1e-3f);
}

TEST_F(Showcase, OneFingerDragSpeedsTheOrbitUpToTenDegreesAndZoomsIn) {
  input().beginTouch(1, {100, 100});
  for (int i = 0; i < 300; ++i) {
    // A new position each frame, 50 further along x, keeps the finger moving; a frame without a
    // move would count as a resting finger.
    input().moveTouch(1, {100.0f + 50.0f * static_cast<float>(i + 1), 100});
    w.step(kDt);
  }
  EXPECT_NEAR(orbit->orbitStep(), 10.0f, 0.05f);  // clamped movement 2 x speed 5
  EXPECT_LT(camera->fieldOfView, 51.0f);
  // The zoom closes in on 50 from above and must not pass it.
  EXPECT_GE(camera->fieldOfView, 50.0f);
}

TEST_F(Showcase, TwoFingersBehaveAsNone) {
  // Lets the orbit settle first, so the idle step is a steady baseline to compare with.
  w.stepFrames(300, kDt);
  const float idle = orbit->orbitStep();
  input().beginTouch(1, {100, 100});
  input().beginTouch(2, {300, 100});
  for (int i = 0; i < 120; ++i) {
    // Only the first finger moves. Alone, such a drag would speed the orbit up and zoom in, so
    // unchanged values show that the second finger cancels it.
    input().moveTouch(1, {100.0f + 30.0f * static_cast<float>(i + 1), 100});
    w.step(kDt);
  }
  EXPECT_NEAR(orbit->orbitStep(), idle, 1e-3f);
  EXPECT_NEAR(camera->fieldOfView, 60.0f, 0.05f);
}

TEST_F(Showcase, AStillFingerKeepsTheOrbitAndZoom) {
  input().beginTouch(1, {100, 100});
  for (int i = 0; i < 30; ++i) {
    input().moveTouch(1, {100.0f + 20.0f * static_cast<float>(i + 1), 100});
    w.step(kDt);
  }
  const float step = orbit->orbitStep(), fov = camera->fieldOfView;
  w.stepFrames(30, kDt);  // the finger rests: Stationary
  // Compared almost exactly, because a resting finger freezes both values. If it were treated as
  // no finger, the step would drift towards 0.1 and the view towards 60.
  EXPECT_FLOAT_EQ(orbit->orbitStep(), step);
  EXPECT_FLOAT_EQ(camera->fieldOfView, fov);
}

TEST(TestWalker, TurnsOnTheSpotWithoutWalkingAndWalksForward) {
  ft::World w;
  auto& o = w.createObject("walker");
  auto* anim = o.addComponent<ft::Animator>();
  o.addComponent<game::PlayerMove3D>()->anim = anim;
  auto& input = w.service<ft::InputService>();
  input.setAxis("Horizontal", 1.0f);
  w.stepFrames(60, kDt);
  // A full axis for 60 frames is one second, so the turn rate is 150 degrees a second. The axis
  // keeps its value until it is set again.
  EXPECT_NEAR(o.transform().eulerAngles().y, 150.0f, 0.5f);
  EXPECT_NEAR(glm::length(o.transform().position()), 0.0f, 1e-5f);
  EXPECT_FALSE(anim->getBool("Walking"));

  input.setAxis("Horizontal", 0.0f);
  input.setAxis("Vertical", -0.5f);
  w.stepFrames(60, kDt);
  EXPECT_TRUE(anim->getBool("Walking"));
  // Half an axis for one second covers 2.5 units, which makes the full speed 5 units a second. The
  // length alone would accept any direction, hence the checks of x and z below.
  EXPECT_NEAR(glm::length(o.transform().position()), 2.5f, 0.01f);
  // Backwards along its own forward axis, which now points 150 degrees round.
  glm::vec3 expected = o.transform().forward() * -2.5f;
  EXPECT_NEAR(o.transform().position().x, expected.x, 0.01f);
  EXPECT_NEAR(o.transform().position().z, expected.z, 0.01f);
}

TEST(Sky, RotationFollowsTheGameClockTimesTheSpeed) {
  ft::World w;
  w.createObject("sky").addComponent<game::RotateSkyBox>()->speedMultiplier = 2.0f;
  w.stepFrames(120, kDt);
  const float rotation = w.service<ft::DeviceService>().skyFloat("_Rotation");
  EXPECT_NEAR(rotation, static_cast<float>(w.time().time) * 2.0f, 1e-4f);
  // 120 frames are 2 seconds, times 2 gives 4. One frame is worth 2/60, about 0.033, so the
  // tolerance of 0.05 allows for a single frame's difference.
  EXPECT_NEAR(rotation, 4.0f, 0.05f);
}

TEST(ClipLogger, LogsTheFirstClipOfLayerZeroEveryFrameAndNothingWithoutClips) {
  ft::World w;
  auto& o = w.createObject("dancer");
  auto* anim = o.addComponent<ft::Animator>();
  auto* logger = o.addComponent<game::changeAnimationMotions>();
  logger->anim = anim;
  w.stepFrames(3, kDt);
  // An animator that plays nothing must leave the list empty and write no line, not even a blank
  // one.
  EXPECT_TRUE(logger->ClipInfo.empty());
  EXPECT_TRUE(w.log().lines().empty());
  anim->play("Salute");
  w.stepFrames(2, kDt);
  ASSERT_EQ(logger->ClipInfo.size(), 1u);
  EXPECT_EQ(logger->ClipInfo[0].name, "Salute");
  // One line for each of the two frames since play(); the three frames before it added none.
  EXPECT_EQ(w.log().count("Salute"), 2u);
}

TEST(Share, RecordsTheSettingsMessageWithItsSubject) {
  auto content = std::make_shared<ft::Content>();
  content->setSettings({{"shareText", "https://example.com/game"}, {"shareSubject", "Try this"}});
  // The first component has no name and falls back to the subject in the settings; the second
  // carries its own, which takes precedence.
  content->addScene(
      "S", json::parse(R"([{"name": "Share", "components": [{"type": "SocialMedia_Sharing"}]},
      {"name": "Custom", "components": [{"type": "SocialMedia_Sharing", "name": "Mine"}]}])"));
  content->setBuildList({"S"});
  ft::World w(ft::WorldOptions{content, nullptr, 0});
  w.loadSceneNow("S");
  w.step(kDt);
  w.find("Share")->getComponent<game::SocialMedia_Sharing>()->ShareOnAllAppsInstalled();
  w.find("Custom")->getComponent<game::SocialMedia_Sharing>()->ShareOnAllAppsInstalled();
  auto& shares = w.service<ft::DeviceService>().shares();
  ASSERT_EQ(shares.size(), 2u);
  EXPECT_EQ(shares[0].subject, "Try this");
  EXPECT_EQ(shares[0].text, "https://example.com/game");
  EXPECT_EQ(shares[1].subject, "Mine");
  // The shared text is a web address, yet sharing only records it and must not open it.
  EXPECT_EQ(w.service<ft::DeviceService>().openedURLs().size(), 0u);
}

TEST(EdgeTrigger, AnyColliderEnteringSwitchesTheOtherTriggerOnForGood) {
  ft::World w;
  auto& zone = w.createObject("zone");
  auto* box = zone.addComponent<ft::BoxCollider>();
  box->isTrigger = true;
  box->refresh();
  auto& climb = w.createObject("climb");
  climb.transform().setPosition({0, 3, 0});
  auto* target = climb.addComponent<ft::BoxCollider>();
  target->isTrigger = true;
  target->setEnabled(false);
  zone.addComponent<game::EdgeClimbTriggerActivate>()->triggerToActivate = target;

  auto& mover = w.createObject("mover");
  // Starts well outside the zone, so the first five frames show that the target stays off until
  // something enters. Being kinematic, the mover stays where the test puts it instead of falling.
  mover.transform().setPosition({6, 0, 0});
  mover.addComponent<ft::SphereCollider>();
  mover.addComponent<ft::Rigidbody>()->setKinematic(true);
  w.stepFrames(5, kDt);
  EXPECT_FALSE(target->enabled());
  mover.transform().setPosition({0, 0, 0});
  w.stepFrames(5, kDt);
  EXPECT_TRUE(target->enabled());
  // Leaving the zone must not undo the switch: the target stays enabled.
  mover.transform().setPosition({6, 0, 0});
  w.stepFrames(5, kDt);
  EXPECT_TRUE(target->enabled());
}

TEST(SquadWiring, CaptainHasItsMembersBeforeAnyStartStep) {
  auto content = std::make_shared<ft::Content>();
  // The setter refers to the captain and members by object name, and the loader turns those names
  // into component references.
  content->addScene("S", json::parse(R"([
      {"name": "Captain", "components": [{"type": "SquadCaptain"}]},
      {"name": "A", "components": [{"type": "SquadFollower"}]},
      {"name": "B", "components": [{"type": "SquadFollower"}]},
      {"name": "Setter", "components": [{"type": "SquadMemberSetter", "captain": "Captain",
                                         "squadMembers": ["A", "B"]}]}])"));
  content->setBuildList({"S"});
  ft::World w(ft::WorldOptions{content, nullptr, 0});
  // Unlike loadSceneNow, this is followed by a step before anything is looked up; that one frame
  // has to both bring the scene in and wire the squad.
  w.loadScene("S");
  w.step(kDt);
  auto* captain = w.find("Captain")->getComponent<ft::SquadCaptain>();
  ASSERT_EQ(captain->members.size(), 2u);
  // Members keep the order of the setter's list, and each entry is the very component on the named
  // object.
  EXPECT_EQ(captain->members[0].get(), w.find("A")->getComponent<ft::SquadFollower>());
  EXPECT_EQ(captain->members[1].get(), w.find("B")->getComponent<ft::SquadFollower>());
}

}  // namespace
