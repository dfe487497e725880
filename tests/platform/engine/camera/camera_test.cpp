/*
 * Checks how a world picks its main camera and its first directional light, how a camera turns
 * viewport points into rays, and how both components load from scene data. The lookups search the
 * world at the time of the call, so the tests change tags, active flags and enabled flags between
 * calls and expect the answer to follow. Objects that must be passed over are created before the
 * expected one, so that creation order alone would give the wrong result.
 */
#include "platform/engine/camera/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/glm.hpp>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/engine/camera/light.h"
#include "platform/engine/content/content.h"
#include "platform/engine/core/world.h"
#include "platform/engine/math/math3d.h"

namespace ft {
namespace {

// Compares axis by axis, so a failure shows which component is off and by how much.
void expectNear(glm::vec3 got, glm::vec3 want) {
  EXPECT_NEAR(got.x, want.x, 1e-5f);
  EXPECT_NEAR(got.y, want.y, 1e-5f);
  EXPECT_NEAR(got.z, want.z, 1e-5f);
}

TEST(Camera, MainIsTheFirstActiveEnabledCameraTaggedMainCamera) {
  World w;
  EXPECT_EQ(Camera::main(w), nullptr);
  auto& untagged = w.createObject("Minimap");
  untagged.addComponent<Camera>();
  auto& hidden = w.createObject("Cutscene");
  hidden.setTag("MainCamera");
  hidden.addComponent<Camera>();
  // Tagged and created before View, this camera would win if inactive objects were not skipped.
  hidden.setActive(false);
  auto& first = w.createObject("View");
  first.setTag("MainCamera");
  auto* view = first.addComponent<Camera>();
  auto& second = w.createObject("Spare");
  second.setTag("MainCamera");
  auto* spare = second.addComponent<Camera>();

  EXPECT_EQ(Camera::main(w), view);
  view->setEnabled(false);
  EXPECT_EQ(Camera::main(w), spare);
  view->setEnabled(true);
  // View is enabled again but has lost its tag, so Spare stays the answer.
  first.setTag("Untagged");
  EXPECT_EQ(Camera::main(w), spare);
}

TEST(Camera, ViewportRays) {
  World w;
  auto& o = w.createObject("View");
  auto* cam = o.addComponent<Camera>();
  o.transform().setPosition({1, 2, 3});
  // A position and rotation away from the defaults make a ray left in the camera's local space
  // fail the checks.
  o.transform().setRotation(math::euler({-20, 135, 0}));

  Ray centre = cam->viewportPointToRay({0.5f, 0.5f});
  expectNear(centre.direction, o.transform().forward());
  // Rays begin on the near plane, not at the camera: the centre one starts nearClip along forward.
  expectNear(centre.origin, o.transform().position() + o.transform().forward() * cam->nearClip);

  // Top edge: the ray leans up by half the vertical field of view; right edge by half the
  // horizontal one, which the 16:9 aspect makes wider.
  Ray top = cam->viewportPointToRay({0.5f, 1.0f});
  // Half of the default vertical field of view, which is therefore 60 degrees. The angle has no
  // sign, so the dot product below tells up from down.
  EXPECT_NEAR(math::angle(top.direction, centre.direction), 30.0f, 1e-3f);
  EXPECT_GT(glm::dot(top.direction, o.transform().up()), 0.0f);
  Ray right = cam->viewportPointToRay({1.0f, 0.5f});
  // The aspect scales the tangent, not the angle: tan 30 is 0.577, times 16/9 is 1.026, which
  // gives about 45.75 degrees rather than 53.3.
  float halfWidth = glm::degrees(std::atan(std::tan(glm::radians(30.0f)) * 16.0f / 9.0f));
  EXPECT_NEAR(math::angle(right.direction, centre.direction), halfWidth, 1e-3f);
  EXPECT_GT(glm::dot(right.direction, o.transform().right()), 0.0f);
  EXPECT_NEAR(glm::length(right.direction), 1.0f, 1e-6f);

  // The changed field is used by the next ray: half of 90 is 45, and viewport y 0 is the bottom
  // edge, so the ray leans against up.
  cam->fieldOfView = 90.0f;
  Ray bottom = cam->viewportPointToRay({0.5f, 0.0f});
  EXPECT_NEAR(math::angle(bottom.direction, centre.direction), 45.0f, 1e-3f);
  EXPECT_LT(glm::dot(bottom.direction, o.transform().up()), 0.0f);
}

TEST(Light, FirstDirectionalOnAnActiveObject) {
  World w;
  EXPECT_EQ(Light::firstDirectional(w), nullptr);
  w.createObject("Lamp").addComponent<Light>();  // a point light by default
  auto& off = w.createObject("Moon");
  off.addComponent<Light>()->type = LightType::Directional;
  // The Moon is directional and older than the Sun, so it must lose for being inactive and not for
  // its place in the order.
  off.setActive(false);
  auto& sunObject = w.createObject("Sun");
  auto* sun = sunObject.addComponent<Light>();
  sun->type = LightType::Directional;
  sun->setEnabled(false);  // the object being active is what counts
  EXPECT_EQ(Light::firstDirectional(w), sun);
  sunObject.setActive(false);
  EXPECT_EQ(Light::firstDirectional(w), nullptr);
}

TEST(CameraContent, CameraAndLightLoadFromData) {
  auto content = std::make_shared<Content>();
  content->addScene("Map2", nlohmann::json::parse(R"([
    {"name": "Player", "tag": "MainCamera", "components": [{"type": "Camera",
      "fieldOfView": 50, "nearClip": 0.1, "farClip": 500}]},
    {"name": "Sun", "components": [{"type": "Light", "lightType": "Directional", "intensity": 0.8}]}
  ])"));
  content->setBuildList({"Map2"});
  WorldOptions options;
  options.content = content;
  World w(std::move(options));
  w.loadSceneNow("Map2");
  Camera* cam = Camera::main(w);
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->gameObject().name(), "Player");
  EXPECT_EQ(cam->fieldOfView, 50.0f);
  EXPECT_FLOAT_EQ(cam->nearClip, 0.1f);
  EXPECT_EQ(cam->farClip, 500.0f);
  // The data gives no aspect, so the component keeps its default.
  EXPECT_EQ(cam->aspect, Camera::kDefaultAspect);
  EXPECT_EQ(Light::firstDirectional(w), w.find("Sun")->getComponent<Light>());
  EXPECT_FLOAT_EQ(Light::firstDirectional(w)->intensity, 0.8f);
}

}  // namespace
}  // namespace ft
