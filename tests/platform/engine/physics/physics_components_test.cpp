// Colliders and rigid bodies as components: bodies follow objects, physics moves objects,
// contacts reach the components on both objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/content/content.h"
#include "platform/engine/content/template.h"
#include "platform/engine/core/world.h"
#include "platform/engine/navigation/nav_mesh_agent.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/physics/rigidbody.h"

namespace {

// One simulated frame; 120 of them are two seconds.
constexpr float kDt = 1.0f / 60.0f;

// Counts the contacts that reach its own object. It listens for arrivals alone, so a contact that
// merely lasts adds nothing.
class ContactProbe : public ft::Component {
 public:
  int triggers = 0;
  int collisions = 0;
  bool freezeOnHit = false;

 protected:
  void onTriggerEnter(ft::Collider&) override { ++triggers; }
  void onCollisionEnter(const ft::Collision&) override {
    ++collisions;
    // The switch happens inside the contact callback itself, which the physics has to tolerate. An
    // object without a rigid body is just counted.
    if (freezeOnHit)
      if (auto* rb = getComponent<ft::Rigidbody>()) rb->setKinematic(true);
  }
};

// A box 1 m thick centred at y = -0.5, so its top is at y = 0 and whatever rests on it sits at
// half its own height.
ft::GameObject& ground(ft::World& w) {
  auto& g = w.createObject("ground");
  g.transform().setPosition({0, -0.5f, 0});
  g.addComponent<ft::BoxCollider>()->size = {40, 1, 40};
  return g;
}

// With a radius of 0.5 the ball comes to rest with its centre at y = 0.5.
ft::GameObject& ball(ft::World& w, glm::vec3 at) {
  auto& b = w.createObject("ball");
  b.transform().setPosition(at);
  b.addComponent<ft::SphereCollider>()->radius = 0.5f;
  b.addComponent<ft::Rigidbody>();
  return b;
}

// The colliders of an instance made ahead have their bodies made ahead too: one each, and one
// more for a collider whose rigid body comes after it (its first enable makes the body anew).
// The instance's activation takes every one of them, and the crate still falls and lands.
TEST(PhysicsComponents, CollidersMadeAheadHaveTheirBodiesMadeAhead) {
  auto content = std::make_shared<ft::Content>();
  content->addTemplate("Crate", nlohmann::json::parse(R"({"name": "Crate", "components": [
      {"type": "BoxCollider"}, {"type": "Rigidbody"}],
      "children": [{"name": "Trigger", "components": [
          {"type": "SphereCollider", "radius": 1.2, "isTrigger": true}]}]})"));
  content->addTemplate("Flipped", nlohmann::json::parse(R"({"name": "Flipped", "components": [
      {"type": "Rigidbody"}, {"type": "SphereCollider"}]})"));
  content->addScene("Arena", nlohmann::json::array());
  content->setBuildList({"Arena"});
  ft::World w(ft::WorldOptions{content, nullptr, 0});
  // Loaded before anything is created or prepared, since a scene load drops the prepared
  // instances, as the end of the test checks.
  w.loadSceneNow("Arena");
  ground(w);
  ft::PhysicsWorld& bodies = w.service<ft::Physics>().bodies();
  w.prepareInstances(*content->findTemplate("Crate"), 2);
  // Each crate takes three bodies: two for the box, whose rigid body is listed after it, and one
  // for the child's trigger. Two crates make 6.
  EXPECT_EQ(bodies.preparedBodies(), 6u);
  w.prepareInstances(*content->findTemplate("Flipped"), 1);
  // Here the rigid body is listed first, so the sphere needs a single body: 6 + 1 = 7.
  EXPECT_EQ(bodies.preparedBodies(), 7u) << "a rigid body before its collider remakes nothing";
  ft::GameObject* crate = w.instantiate(*content->findTemplate("Crate"), {0, 3, 0}, {1, 0, 0, 0});
  // Activation uses up all three bodies of one crate, 7 - 3 = 4. The flipped object then takes its
  // one, which leaves the 3 of the second crate.
  EXPECT_EQ(bodies.preparedBodies(), 4u);
  w.instantiate(*content->findTemplate("Flipped"), {5, 3, 0}, {1, 0, 0, 0});
  EXPECT_EQ(bodies.preparedBodies(), 3u);
  w.stepFrames(120, kDt);
  // The default box is 1 m high, so a landed crate has its centre at 0.5.
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f);
  w.loadScene("Arena");
  // The requested load gets a step to happen in before the count is read.
  w.step(kDt);
  EXPECT_EQ(bodies.preparedBodies(), 0u) << "dropped with the instances still held";
}

TEST(PhysicsComponents, ADroppedBallRestsOnTheGroundAndMovesItsObject) {
  ft::World w;
  ground(w);
  auto& b = ball(w, {0, 3, 0});
  auto* probe = b.addComponent<ContactProbe>();
  // The ball falls 2.5 m, which takes about 0.7 s, so most of the three seconds go to settling.
  // The count must still be 1: resting on the ground is no new collision.
  w.stepFrames(180, kDt);
  EXPECT_NEAR(b.transform().position().y, 0.5f, 0.05f);
  EXPECT_EQ(probe->collisions, 1);
}

TEST(PhysicsComponents, ABodyMadeKinematicOnItsFirstCollisionStaysWhereItLanded) {
  ft::World w;
  ground(w);
  auto& b = ball(w, {0, 2, 0});
  b.addComponent<ContactProbe>()->freezeOnHit = true;
  // The 1.5 m fall ends after about 0.55 s, and the body turns kinematic in that first contact.
  w.stepFrames(120, kDt);
  glm::vec3 landed = b.transform().position();
  w.stepFrames(120, kDt);
  // Two more seconds must not move it: a kinematic body neither falls nor gets pushed out of the
  // ground.
  EXPECT_NEAR(glm::distance(landed, b.transform().position()), 0.0f, 1e-4f);
  EXPECT_TRUE(b.getComponent<ft::Rigidbody>()->isKinematic());
}

TEST(PhysicsComponents, StaticCollidersFollowTheirObjectForRaycasts) {
  ft::World w;
  auto& wall = w.createObject("wall");
  wall.transform().setPosition({0, 0, 5});
  wall.addComponent<ft::BoxCollider>();
  auto& physics = w.service<ft::Physics>();
  auto hit = physics.raycast({0, 0, 0}, {0, 0, 1}, 100);
  ASSERT_TRUE(hit);
  // The default box reaches 0.5 m from its centre, so the face is at 5 - 0.5 = 4.5.
  EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
  EXPECT_EQ(&hit->object(), &wall);
  wall.transform().setPosition({0, 0, 9});
  // No step runs between the move and this ray, so the query itself has to see the new position.
  // The same goes for the deactivation below.
  hit = physics.raycast({0, 0, 0}, {0, 0, 1}, 100);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 8.5f, 1e-3f);
  wall.setActive(false);
  EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 1}, 100));
}

TEST(PhysicsComponents, RaycastReportsTheRootOfTheHitHierarchy) {
  ft::World w;
  auto& soldier = w.createObject("soldier");
  auto& head = w.createObject("head", &soldier);
  // The collider sits on the child alone, 3 m ahead of a soldier that has none. The ray at head
  // height can hit nothing else, and the hit must still lead up to the soldier.
  head.transform().setLocalPosition({0, 1.7f, 3});
  head.addComponent<ft::SphereCollider>()->radius = 0.2f;
  auto hit = w.service<ft::Physics>().raycast({0, 1.7f, 0}, {0, 0, 1}, 10);
  ASSERT_TRUE(hit);
  EXPECT_EQ(&hit->root(), &soldier);
}

TEST(PhysicsComponents, TriggerEnterReachesBothObjectsOncePerArrival) {
  ft::World w;
  auto& zone = w.createObject("zone");
  auto* box = zone.addComponent<ft::BoxCollider>();
  box->isTrigger = true;
  box->refresh();  // fields changed after the body was made
  auto* zoneProbe = zone.addComponent<ContactProbe>();
  auto& mover = w.createObject("mover");
  mover.transform().setPosition({5, 0, 0});
  mover.addComponent<ft::SphereCollider>();
  // The mover is kinematic, so it goes where its transform is set and does not fall.
  mover.addComponent<ft::Rigidbody>()->setKinematic(true);
  auto* moverProbe = mover.addComponent<ContactProbe>();
  // These frames pass with the two apart, so the move below is a real arrival.
  w.stepFrames(5, kDt);
  mover.transform().setPosition({0, 0, 0});
  w.stepFrames(30, kDt);
  // The mover stays inside for 30 frames and still counts once. Just the zone is a trigger, yet
  // both objects are told.
  EXPECT_EQ(zoneProbe->triggers, 1);
  EXPECT_EQ(moverProbe->triggers, 1);
}

// A falling crate carries its pickup trigger as a child: the body's own parts never meet
// (not even while the trigger encloses the box), a body of another object still enters the
// trigger, and the crate still lands.
TEST(PhysicsComponents, CollidersUnderOneRigidBodyNeverMeetEachOther) {
  ft::World w;
  ground(w);
  auto& crate = w.createObject("crate");
  crate.transform().setPosition({0, 4, 0});
  crate.addComponent<ft::BoxCollider>();
  crate.addComponent<ft::Rigidbody>();
  auto* crateProbe = crate.addComponent<ContactProbe>();
  auto& supplies = w.createObject("supplies", &crate);
  auto* pickup = supplies.addComponent<ft::SphereCollider>();
  // The box's corners are 0.87 m from its centre, so a radius of 1.2 encloses it completely.
  pickup->radius = 1.2f;
  pickup->isTrigger = true;
  pickup->refresh();
  auto* pickupProbe = supplies.addComponent<ContactProbe>();
  w.stepFrames(120, kDt);
  EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f);
  EXPECT_EQ(crateProbe->collisions, 1) << "the ground, once";
  EXPECT_EQ(crateProbe->triggers, 0);
  // At rest the sphere also reaches 0.7 m below the ground's surface, so the count of 0 covers the
  // static ground as well.
  EXPECT_EQ(pickupProbe->triggers, 0) << "the crate's own box is no arrival";

  auto& player = w.createObject("player");
  player.transform().setPosition({6, 0.5f, 0});
  player.addComponent<ft::SphereCollider>()->radius = 0.4f;
  player.addComponent<ft::Rigidbody>()->setKinematic(true);
  w.stepFrames(5, kDt);
  // At 1 m from the crate's centre the player is within the trigger's 1.2 m, but its own surface,
  // at x = 0.6, stays clear of the box face at 0.5.
  player.transform().setPosition({1, 0.5f, 0});
  w.stepFrames(5, kDt);
  EXPECT_EQ(pickupProbe->triggers, 1);
}

TEST(PhysicsComponents, AnImpulseMovesABodyAlongItsDirection) {
  ft::World w;
  auto& b = ball(w, {0, 10, 0});
  b.getComponent<ft::Rigidbody>()->useGravity = false;
  // useGravity is a plain field, so refresh is needed to pass the change on to the body, and it is
  // called before the impulse is given.
  b.getComponent<ft::Collider>()->refresh();
  b.getComponent<ft::Rigidbody>()->addImpulse({0, 0, 4});
  w.stepFrames(30, kDt);
  // More than 1 m in half a second, which takes a mean speed above 2 m/s.
  EXPECT_GT(b.transform().position().z, 1.0f);
  EXPECT_NEAR(b.transform().position().x, 0.0f, 1e-3f);
}

TEST(NavigationComponents, AnAgentWalksAroundAWallToItsDestination) {
  ft::World w;
  auto& floor = w.createObject("floor");
  floor.transform().setPosition({0, -0.5f, 0});
  floor.addComponent<ft::BoxCollider>()->size = {20, 1, 20};
  auto& wall = w.createObject("wall");
  wall.transform().setPosition({0, 1, 0});
  // The wall covers z from -6 to 6 and the floor ends at 10, so there are 4 m to pass at either
  // end.
  wall.addComponent<ft::BoxCollider>()->size = {1, 2, 12};
  auto& walker = w.createObject("walker");
  walker.transform().setPosition({-6, 0, 0});
  auto* agent = walker.addComponent<ft::NavMeshAgent>();
  agent->speed = 4;
  w.step(kDt);
  // The test builds no mesh of its own: the floor and the wall exist just as colliders, and the
  // agent has to find its way from those.
  ASSERT_TRUE(agent->setDestination({6, 0, 0}));
  bool enteredWall = false;
  // At most 15 s, or 60 m at this speed, so an agent that gets stuck fails the checks below
  // instead of looping for ever.
  for (int i = 0; i < 60 * 15 && agent->remainingDistance() >= 0.5f; ++i) {
    w.step(kDt);
    glm::vec3 p = walker.transform().position();
    // One frame inside the wall's footprint is enough to set this for good.
    enteredWall |= std::abs(p.x) < 0.5f && std::abs(p.z) < 6.0f;
  }
  EXPECT_LT(agent->remainingDistance(), 0.5f);
  EXPECT_FALSE(enteredWall);
  // The loop ends with up to 0.5 m to go, hence the wide tolerance.
  EXPECT_NEAR(walker.transform().position().x, 6.0f, 0.6f);
}

}  // namespace

// collidersNear is what a caller with many short rays asks first, skipping the rays when it
// comes back empty: whatever a ray lying inside the box hits must be among its answer.
TEST(PhysicsComponents, EveryColliderARayInsideTheBoxHitsIsNearTheBox) {
  ft::World w;
  // A fixed seed, so a failing round can be run again.
  std::mt19937 rng(11);
  auto real = [&rng](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
  auto point = [&](float reach) {
    return glm::vec3(real(-reach, reach), real(-reach, reach), real(-reach, reach));
  };
  for (int i = 0; i < 80; ++i) {
    auto& o = w.createObject("body" + std::to_string(i));
    o.setActive(false);  // its collider's fields are read when the body is made
    o.transform().setPosition(point(10.0f));
    o.transform().setEulerAngles({real(0, 360), real(0, 360), real(0, 360)});
    // Some bodies go on the layer meant to be skipped by rays and, below, one in five is a
    // trigger, so the query meets colliders it should leave out.
    if (i % 7 == 3) o.setLayer(ft::layers::IgnoreRaycast);
    ft::Collider* c = nullptr;
    if (i % 2 == 0) {
      auto* box = o.addComponent<ft::BoxCollider>();
      box->size = {real(0.2f, 3), real(0.2f, 3), real(0.2f, 3)};
      c = box;
    } else {
      auto* sphere = o.addComponent<ft::SphereCollider>();
      sphere->radius = real(0.1f, 1.5f);
      c = sphere;
    }
    c->isTrigger = i % 5 == 1;
    // Activated last, once the shape, the pose, the layer and the trigger flag are all set.
    o.setActive(true);
  }
  w.step(kDt);
  const ft::Physics& physics = w.service<ft::Physics>();
  // One vector serves all the rounds, so each call has to replace what the one before left in it.
  std::vector<ft::Collider*> near;
  int hits = 0, empty = 0;
  for (int round = 0; round < 400; ++round) {
    // The centres reach a little past the bodies, and the boxes are at most 3 m wide, so a good
    // share of them lie in empty space.
    const glm::vec3 centre = point(11.0f);
    const glm::vec3 half(real(0.05f, 1.5f), real(0.05f, 1.5f), real(0.05f, 1.5f));
    physics.collidersNear(centre - half, centre + half, near);
    empty += near.empty();
    for (ft::Collider* c : near) EXPECT_FALSE(c->isTrigger) << "round " << round;
    for (int r = 0; r < 12; ++r) {
      auto inside = [&] {
        // Scales each half size by a factor from -1 to 1, which keeps the point inside the box. A
        // box is convex, so the segment between two such points stays inside too.
        return centre + half * glm::vec3(real(-1, 1), real(-1, 1), real(-1, 1));
      };
      const glm::vec3 from = inside(), to = inside();
      const float length = glm::length(to - from);
      // A segment this short has no dependable direction, and dividing by its length could give
      // infinite or undefined values.
      if (length < 1e-3f) continue;
      // The ray is cut off at the second point. A longer one could leave the box and hit something
      // collidersNear need not report.
      auto hit = physics.raycast(from, (to - from) / length, length);
      if (!hit) continue;
      ++hits;
      // Checked in one direction alone: the answer may hold colliders that no ray hits, but a hit
      // collider must not be absent from it.
      EXPECT_NE(std::find(near.begin(), near.end(), hit->collider), near.end())
          << "round " << round << ", ray " << r << ": " << hit->collider->gameObject().name();
    }
  }
  // The scene is dense enough that both answers occur often.
  EXPECT_GT(hits, 50);
  // Without enough hits and enough empty answers the loop could pass while hardly testing
  // anything.
  EXPECT_GT(empty, 20);
}
