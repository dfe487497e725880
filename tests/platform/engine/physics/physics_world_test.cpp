/*
 * Drives a PhysicsWorld purely through its public calls and checks what bodies, queries and
 * contact reports do as a result. Small builders fill in body descriptions, a test adds them to a
 * world of its own, and the ids it gets back are used to move, push or query those bodies. Time
 * passes only through step, and newContacts speaks for the last step alone, so tests that count
 * contact starts look after each step. Rays, sphere overlaps and setPose are also checked between
 * steps, since they must agree with the current poses without waiting for one. Most scenes place
 * shapes so that the expected number follows from simple arithmetic.
 */
#include "platform/engine/physics/physics_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

namespace ft {
namespace {

// The step is 0.02 s: the tests below count 50 steps as one second and 60 m/s as 1.2 m per step.
constexpr float kDt = PhysicsWorld::kFixedStep;

// Takes half extents, so a box with half 0.5 spans 1 m and its near face lies 0.5 m before its
// position. The kind defaults to static; fields not set here keep the defaults of BodyDesc, and
// tests change them before adding the body.
BodyDesc box(glm::vec3 position, glm::vec3 half, BodyKind kind = BodyKind::Static) {
  BodyDesc d;
  d.shape.kind = ShapeKind::Box;
  d.shape.halfExtents = half;
  d.kind = kind;
  d.position = position;
  return d;
}

// Dynamic unless told otherwise, unlike box, so a plain sphere falls as soon as the world is
// stepped.
BodyDesc sphere(glm::vec3 position, float radius, BodyKind kind = BodyKind::Dynamic) {
  BodyDesc d;
  d.shape.kind = ShapeKind::Sphere;
  d.shape.radius = radius;
  d.kind = kind;
  d.position = position;
  return d;
}

// Ground 20 x 20 m whose top face is y = 0.
BodyDesc ground() { return box({0.0f, -0.5f, 0.0f}, {10.0f, 0.5f, 10.0f}); }

// Contact starts from all but the last of these steps are gone when this returns. Use it only
// where the end state matters, and step by hand where starts are counted.
void run(PhysicsWorld& world, int steps) {
  for (int i = 0; i < steps; ++i) world.step(kDt);
}

// Contact starts between the two bodies in the last step.
int startsBetween(const PhysicsWorld& world, BodyId x, BodyId y) {
  // Accepts the pair in either order, so callers need not know which body is reported as a.
  int n = 0;
  for (const Contact& c : world.newContacts()) {
    if ((c.a == x && c.b == y) || (c.a == y && c.b == x)) ++n;
  }
  return n;
}

// A body whose Bullet side was made ahead is the body made on the spot: a pile of shapes
// (rotated, scaled, off-centre, one kinematic, one trigger) falls, collides and is pushed the
// same to the last bit in a world that made them ahead, with one made ahead of a shape
// nobody adds left over and one added at another scale made anew.
TEST(PhysicsWorld, ABodyMadeAheadIsTheBodyMadeOnTheSpot) {
  std::vector<BodyDesc> descs;
  for (int i = 0; i < 9; ++i) {
    BodyDesc d;
    d.shape.kind = static_cast<ShapeKind>(i % 3);
    // Every size field is filled whatever the kind, so each shape finds the ones it reads. The
    // first half extent and the radius grow with i, which keeps the nine shapes distinct: a
    // prepared body can fit only one of them.
    d.shape.halfExtents = {0.2f + 0.05f * i, 0.3f, 0.25f};
    d.shape.radius = 0.2f + 0.02f * i;
    d.shape.height = 1.0f;
    // Bodies 1 and 5 are off-centre and bodies 2, 5 and 8 are scaled, so body 5 has both at once.
    if (i % 4 == 1) d.shape.center = {0.1f, -0.2f, 0.0f};
    if (i % 3 == 2) d.scale = {1.5f, 0.8f, 1.2f};
    d.kind = i == 4 ? BodyKind::Kinematic : BodyKind::Dynamic;
    d.trigger = i == 7;
    d.mass = 1.0f + i;
    d.position = {0.3f * (i % 3), 1.0f + 0.7f * i, 0.2f * (i % 2)};
    // The axis has a fixed x and y part, so it can be normalized for every i. Body 0 gets angle 0
    // and stays upright.
    d.rotation = glm::angleAxis(0.4f * i, glm::normalize(glm::vec3(1.0f, 2.0f, 0.5f * i)));
    descs.push_back(d);
  }
  PhysicsWorld made, ahead;
  // Only the shape and the scale are given ahead; mass, kind and pose arrive with add.
  for (const BodyDesc& d : descs) ahead.prepareBody(d.shape, d.scale);
  // The radii above end at 0.36, so a 3 m sphere matches none of the added bodies and must still
  // be waiting afterwards.
  ahead.prepareBody(sphere({}, 3.0f).shape, glm::vec3(1.0f));
  EXPECT_EQ(ahead.preparedBodies(), descs.size() + 1);
  std::vector<BodyId> ids[2];
  PhysicsWorld* worlds[2] = {&made, &ahead};
  for (int w = 0; w < 2; ++w) {
    // Both worlds get the same bodies in the same order. The contact checks below compare ids
    // across worlds, which works only while both hand out the same ones.
    worlds[w]->add(ground());
    for (const BodyDesc& d : descs) ids[w].push_back(worlds[w]->add(d));
  }
  // Ten were prepared and nine taken. The ground was not prepared, so adding it leaves the count
  // alone.
  EXPECT_EQ(ahead.preparedBodies(), 1u) << "each added body took the one made for its shape";
  BodyDesc rescaled = descs[0];
  rescaled.scale = glm::vec3(2.0f);
  // Puts back a candidate with the right shape but the wrong scale. The count goes from 1 to 2 and
  // must stay there when the rescaled body is added, which shows that scale is part of the match.
  ahead.prepareBody(descs[0].shape, descs[0].scale);
  made.add(rescaled);
  ahead.add(rescaled);
  EXPECT_EQ(ahead.preparedBodies(), 2u) << "a body of another size makes its own";

  for (int step = 0; step < 150; ++step) {
    for (int w = 0; w < 2; ++w) {
      if (step == 20) worlds[w]->applyImpulse(ids[w][2], {3.0f, 1.0f, -2.0f});
      if (step == 30) worlds[w]->applyTorqueImpulse(ids[w][5], {0.0f, 2.0f, 1.0f});
      // Carries the kinematic body 0.01 m per step along x at y = 0.5, through the foot of the
      // pile. The first call also brings it down from its starting height of 3.8 m.
      worlds[w]->setPose(ids[w][4], {0.01f * step, 0.5f, 0.0f}, glm::quat(1, 0, 0, 0));
      worlds[w]->step(kDt);
    }
    SCOPED_TRACE(testing::Message() << "step " << step);
    for (size_t i = 0; i < descs.size(); ++i) {
      const auto [p0, r0] = made.pose(ids[0][i]);
      const auto [p1, r1] = ahead.pose(ids[1][i]);
      // Exact comparison is intended, with no tolerance. The assertion ends the test at the first
      // difference, because later steps would only repeat it in growing form.
      ASSERT_EQ(p0, p1) << "body " << i;
      ASSERT_EQ(r0, r1) << "body " << i;
      ASSERT_EQ(made.velocity(ids[0][i]), ahead.velocity(ids[1][i])) << "body " << i;
      ASSERT_EQ(made.angularVelocity(ids[0][i]), ahead.angularVelocity(ids[1][i])) << "body " << i;
    }
    // Must be an assertion that stops: the loop below uses one list's size to index both lists.
    ASSERT_EQ(made.newContacts().size(), ahead.newContacts().size());
    for (size_t c = 0; c < made.newContacts().size(); ++c) {
      const Contact& a = made.newContacts()[c];
      const Contact& b = ahead.newContacts()[c];
      EXPECT_EQ(a.a, b.a);
      EXPECT_EQ(a.b, b.b);
      EXPECT_EQ(a.point, b.point);
      EXPECT_EQ(a.impulse, b.impulse);
    }
  }
  ahead.dropPreparedBodies();
  EXPECT_EQ(ahead.preparedBodies(), 0u);
}

// Drops each body onto the ground for 300 steps (6 s) and looks at every contact start on the way.
// A single start is expected, so neither a bounce nor lying at rest may be reported as a new
// arrival.
TEST(PhysicsWorld, BodiesDroppedOnTheGroundComeToRestOnIt) {
  struct Case {
    const char* name;
    BodyDesc desc;
    float restHeight;
  };
  const Case cases[] = {
      {"sphere", sphere({0.0f, 4.0f, 0.0f}, 0.5f), 0.5f},
      {"box", box({0.0f, 3.0f, 0.0f}, glm::vec3(0.25f), BodyKind::Dynamic), 0.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld world;
    const BodyId body = world.add(c.desc);
    const BodyId floor = world.add(ground());
    int starts = 0;
    for (int i = 0; i < 300; ++i) {
      world.step(kDt);
      for (const Contact& contact : world.newContacts()) {
        // The body was added before the floor and is expected as a; the normal then points from b
        // to a.
        ASSERT_EQ(contact.a, body);
        ASSERT_EQ(contact.b, floor);
        EXPECT_FALSE(contact.trigger);
        EXPECT_GT(contact.normal.y, 0.99f);  // from the floor towards the body
        EXPECT_GT(contact.impulse, 0.0f);
        EXPECT_NEAR(contact.point.y, 0.0f, 0.05f);
        ++starts;
      }
    }
    EXPECT_EQ(starts, 1);
    const auto [position, rotation] = world.pose(body);
    // The rest height is the distance from the body's position to its underside: the radius for
    // the sphere, the half extent for the box.
    EXPECT_NEAR(position.y, c.restHeight, 0.02f);
    EXPECT_NEAR(position.x, 0.0f, 1e-3f);
    EXPECT_LT(glm::length(world.velocity(body)), 1e-3f);
  }
}

TEST(PhysicsWorld, PoseIsCurrentAfterEveryStepAndKeepsTheShapeOffset) {
  PhysicsWorld world;
  BodyDesc d = sphere({0.0f, 10.0f, 0.0f}, 0.5f);
  d.shape.center = {0.0f, 1.0f, 0.0f};
  d.scale = glm::vec3(2.0f);
  const BodyId body = world.add(d);
  // The pose is that of the body's position, not of its shape centre, which sits 2 m higher here.
  EXPECT_EQ(world.pose(body).first, glm::vec3(0.0f, 10.0f, 0.0f));
  world.step(kDt);
  EXPECT_LT(world.pose(body).first.y, 10.0f);  // no step of lag
  // The scaled shape centre sits 2 m above the position: a ray from below meets it at
  // 10 - 1 m radius + 2 m offset, minus the short fall.
  world.setPose(body, {0.0f, 10.0f, 0.0f}, glm::quat(1, 0, 0, 0));
  const auto hit = world.raycast({0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 100.0f);
  ASSERT_TRUE(hit);
  // The body is back at y = 10 when the ray is cast, so its centre is at 12 and the 1 m scaled
  // radius puts the underside at 11.
  EXPECT_NEAR(hit->distance, 11.0f, 1e-4f);
}

// The boxes stand in one line along z, with those that are filtered out nearer than those that are
// not. Each loosening of the filter must therefore reveal a nearer body: first the one at 5, then
// 3, then 2, then 1.
TEST(PhysicsWorld, RayHitsTheNearestBodyItsMaskAndTriggerRulesAllow) {
  PhysicsWorld world;
  constexpr int kOther = 8;
  const BodyId nearBox = world.add(box({0, 0, 5}, glm::vec3(0.5f)));
  const BodyId farBox = world.add(box({0, 0, 10}, glm::vec3(0.5f)));
  BodyDesc masked = box({0, 0, 3}, glm::vec3(0.5f));
  masked.layer = kOther;
  const BodyId maskedBox = world.add(masked);
  BodyDesc ignored = box({0, 0, 2}, glm::vec3(0.5f));
  ignored.layer = layers::kIgnoreRaycast;
  const BodyId ignoredBox = world.add(ignored);
  BodyDesc zone = box({0, 0, 1}, glm::vec3(0.25f));
  zone.trigger = true;
  const BodyId triggerBox = world.add(zone);
  BodyDesc around = sphere({0, 0, 0}, 0.3f, BodyKind::Kinematic);  // the caster's own head
  around.user = 77;
  const BodyId ownHead = world.add(around);

  const glm::vec3 origin{0.0f};
  const glm::vec3 forward{0.0f, 0.0f, 1.0f};
  // The default mask already leaves out the ignore-raycast layer, so this also hides the box at 3
  // and leaves the one at 5 as the nearest.
  const uint32_t withoutOther = kDefaultRaycastLayers & ~layerBit(kOther);

  auto nearest = world.raycast(origin, forward, 100.0f, withoutOther);
  ASSERT_TRUE(nearest);
  EXPECT_EQ(nearest->body, nearBox);
  EXPECT_NEAR(nearest->distance, 4.5f, 1e-5f);
  EXPECT_NEAR(nearest->point.z, 4.5f, 1e-5f);
  EXPECT_NEAR(nearest->normal.z, -1.0f, 1e-5f);

  EXPECT_EQ(world.raycast(origin, forward, 100.0f)->body, maskedBox);
  EXPECT_EQ(world.raycast(origin, forward, 100.0f, kAllLayers)->body, ignoredBox);
  // Triggers are hit only on request: the call above uses all layers and still passes through the
  // zone at 1.
  EXPECT_EQ(world.raycast(origin, forward, 100.0f, kAllLayers, true)->body, triggerBox);
  // Starts between the two solid boxes, beyond the near one's back face at 5.5.
  EXPECT_EQ(world.raycast({0, 0, 7.5f}, forward, 100.0f)->body, farBox);
  // The near face is at 4.5, so a ray of 4.4 m ends just before it.
  EXPECT_FALSE(world.raycast(origin, forward, 4.4f, withoutOther));
  // Nothing lies behind the origin except the head sphere around it, and a ray that starts inside
  // a shape does not hit that shape.
  EXPECT_FALSE(world.raycast(origin, -forward, 100.0f, kAllLayers, true));
  // A direction of zero length gives no hit.
  EXPECT_FALSE(world.raycast(origin, glm::vec3(0.0f), 100.0f));
  // Seen from outside, the head is hit like any other body.
  const auto head = world.raycast({0, 0, -2}, forward, 100.0f);
  ASSERT_TRUE(head);
  EXPECT_EQ(head->body, ownHead);
  EXPECT_EQ(head->user, 77u);
  // Two metres to the centre less the 0.3 m radius.
  EXPECT_NEAR(head->distance, 1.7f, 1e-5f);
  // An infinite ray is accepted and cut at the world's limit.
  EXPECT_EQ(world.raycast(origin, forward, INFINITY, withoutOther)->body, nearBox);
}

TEST(PhysicsWorld, RaysMeetRotatedAndScaledShapesAtTheirSurface) {
  PhysicsWorld world;
  BodyDesc wall = box({0, 0, 5}, {2.0f, 1.0f, 0.5f});
  // The quarter turn lays the 2 m half extent along world z, so the front face is at 5 - 2 = 3.
  wall.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));  // now 4 m deep
  const BodyId wallId = world.add(wall);
  const auto hit = world.raycast({0, 0, 0}, {0, 0, 1}, 100.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->body, wallId);
  EXPECT_NEAR(hit->distance, 3.0f, 1e-4f);
  EXPECT_NEAR(hit->normal.z, -1.0f, 1e-4f);

  world.setScale(wallId, {1.0f, 1.0f, 3.0f});  // local z is world x: 1.5 m half width
  // The scaled half width is 0.5 * 3 = 1.5, so a ray from x = -10 meets the face at -1.5 after 8.5
  // m. The depth along world z is local x, whose scale is still 1, so the next ray still measures
  // 3.
  EXPECT_NEAR(world.raycast({-10, 0, 5}, {1, 0, 0}, 100.0f)->distance, 8.5f, 1e-4f);
  EXPECT_NEAR(world.raycast({0, 0, 0}, {0, 0, 1}, 100.0f)->distance, 3.0f, 1e-4f);
}

// Holds no state; it only lets the test run once for each body kind.
class SetPoseTest : public ::testing::TestWithParam<BodyKind> {};

// Small moves matter as much as big ones: a hit box shifted by a few centimetres must be hit
// where it now is, before any step.
TEST_P(SetPoseTest, MovesTheRaycastHitAtOnce) {
  PhysicsWorld world;
  const BodyId target = world.add(box({0, 0, 5}, glm::vec3(0.5f), GetParam()));
  EXPECT_NEAR(world.raycast({0, 0, 0}, {0, 0, 1}, 100.0f)->distance, 4.5f, 1e-5f);
  // Shifts of 3 and 7 cm, one step backwards and then a long jump, all without stepping the world.
  for (float z : {5.03f, 5.1f, 4.9f, 8.0f}) {
    world.setPose(target, {0, 0, z}, glm::quat(1, 0, 0, 0));
    const auto moved = world.raycast({0, 0, 0}, {0, 0, 1}, 100.0f);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->body, target);
    EXPECT_NEAR(moved->distance, z - 0.5f, 1e-5f);
  }
  // The underside is now at 0.55 - 0.5 = 0.05. The ray along y = 0 misses it, a sphere of radius
  // 0.06 reaches it and one of 0.04 does not.
  world.setPose(target, {0, 0.55f, 8}, glm::quat(1, 0, 0, 0));
  EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, 1}, 100.0f));
  EXPECT_TRUE(world.overlapSphere({0, 0, 8}, 0.06f).size() == 1);
  EXPECT_TRUE(world.overlapSphere({0, 0, 8}, 0.04f).empty());
  world.setPose(target, {3, 0, 8}, glm::quat(1, 0, 0, 0));
  EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, 1}, 100.0f));
  EXPECT_EQ(world.pose(target).first, glm::vec3(3, 0, 8));
  world.step(kDt);
  // The step must not overwrite a pose that was set by hand.
  EXPECT_EQ(world.pose(target).first, glm::vec3(3, 0, 8));
  EXPECT_NEAR(world.raycast({3, 0, 0}, {0, 0, 1}, 100.0f)->distance, 7.5f, 1e-5f);
}

// Dynamic is left out: such a body would fall in the step, and the exact pose check after it would
// not hold.
INSTANTIATE_TEST_SUITE_P(Kinds, SetPoseTest,
                         ::testing::Values(BodyKind::Static, BodyKind::Kinematic));

// Checks a disabled floor and a removed crate against rays, overlaps and contacts. Disabling can
// be undone under the same id, while a removed id stays dead and calls with it must do no harm.
TEST(PhysicsWorld, DisabledAndRemovedBodiesTakeNoPartInAnything) {
  PhysicsWorld world;
  const BodyId floor = world.add(ground());
  const BodyId ball = world.add(sphere({0, 2, 0}, 0.5f));
  const BodyId crate = world.add(box({3, 0.5f, 0}, glm::vec3(0.5f)));

  world.setEnabled(floor, false);
  // Cast at z = 5, away from the ball, so the floor is the only thing it could hit.
  EXPECT_FALSE(world.raycast({0, 5, 5}, {0, -1, 0}, 100.0f, kAllLayers, true));
  EXPECT_TRUE(world.overlapSphere({0, -0.5f, 5}, 1.0f, kAllLayers).empty());
  for (int i = 0; i < 50; ++i) {
    world.step(kDt);
    EXPECT_EQ(startsBetween(world, floor, ball), 0);
  }
  EXPECT_LT(world.pose(ball).first.y, -1.0f);  // fell through the disabled floor

  world.setEnabled(floor, true);
  // The floor is found again straight away, with no step after enabling it.
  EXPECT_EQ(world.raycast({0, 5, 5}, {0, -1, 0}, 100.0f)->body, floor);

  world.remove(crate);
  EXPECT_FALSE(world.contains(crate));
  // The ball has fallen out of this line by now, so only the crate could have stopped the ray.
  EXPECT_FALSE(world.raycast({0, 0.5f, 0}, {1, 0, 0}, 100.0f));
  EXPECT_TRUE(world.overlapSphere({3, 0.5f, 0}, 0.2f).empty());
  // Calls with a removed id are ignored.
  world.setPose(crate, {0, 0, 0}, glm::quat(1, 0, 0, 0));
  world.remove(crate);
  EXPECT_EQ(world.velocity(crate), glm::vec3(0.0f));
}

// Holds no state; the parameter is the kind of the body that moves through the zone.
class TriggerTest : public ::testing::TestWithParam<BodyKind> {};

// A mover goes into a trigger zone, waits there (long enough to fall asleep), leaves and
// comes back, and must be reported on each arrival only.
TEST_P(TriggerTest, ReportsOneEnterPerArrival) {
  PhysicsWorld world;
  world.setGravity(glm::vec3(0.0f));
  BodyDesc zoneDesc = box({0, 0, 0}, glm::vec3(1.0f));
  zoneDesc.trigger = true;
  zoneDesc.user = 5;
  const BodyId zone = world.add(zoneDesc);
  const BodyId mover = world.add(box({-4, 0, 0}, glm::vec3(0.25f), GetParam()));

  // Brings the mover to x and returns how many starts were reported on the way. Both kinds travel
  // at most 0.1 m per step, so 4 m takes about 40 of the 200 steps and the rest are spent waiting
  // at the target.
  auto moveTo = [&](float x) {
    // Kinematic movers are carried in small steps, dynamic ones by their velocity.
    int enters = 0;
    for (int i = 0; i < 200; ++i) {
      const float current = world.pose(mover).first.x;
      if (std::abs(current - x) < 1e-3f) {
        world.setVelocity(mover, glm::vec3(0.0f));
      } else if (GetParam() == BodyKind::Kinematic) {
        const float next = current + std::clamp(x - current, -0.1f, 0.1f);
        world.setPose(mover, {next, 0, 0}, glm::quat(1, 0, 0, 0));
      } else {
        // Close to the target the speed is the one that covers what is left in a single step, so
        // the mover does not overshoot.
        world.setVelocity(mover, {std::clamp((x - current) / kDt, -5.0f, 5.0f), 0, 0});
      }
      world.step(kDt);
      enters += startsBetween(world, zone, mover);
    }
    return enters;
  };

  EXPECT_EQ(moveTo(0.0f), 1);
  bool sawTrigger = false;
  EXPECT_EQ(moveTo(0.2f), 0);  // moving about inside
  EXPECT_EQ(moveTo(4.0f), 0);
  EXPECT_EQ(moveTo(0.0f), 1);
  // Six more seconds at rest inside: falling asleep must not end the overlap and have it reported
  // again.
  for (int i = 0; i < 300; ++i) {
    world.step(kDt);
    EXPECT_EQ(startsBetween(world, zone, mover), 0);
  }
  EXPECT_EQ(moveTo(-4.0f), 0);
  // A jump by setPose counts as an arrival too, for the dynamic mover as well.
  world.setPose(mover, {0.5f, 0, 0}, glm::quat(1, 0, 0, 0));
  world.step(kDt);
  for (const Contact& c : world.newContacts()) {
    // The zone was added first and is expected as a, so its user value of 5 comes back in userA. A
    // trigger contact carries no impulse.
    sawTrigger = c.trigger && c.a == zone && c.userA == 5 && c.impulse == 0.0f;
  }
  EXPECT_TRUE(sawTrigger);
}

INSTANTIATE_TEST_SUITE_P(Movers, TriggerTest,
                         ::testing::Values(BodyKind::Kinematic, BodyKind::Dynamic));

// The ball crosses the whole zone at 3 m/s for 2 s, from x = -3 to x = 3. Any push or slowing
// would show in both its place and its speed.
TEST(PhysicsWorld, TriggersNeverPushBodies) {
  PhysicsWorld world;
  world.setGravity(glm::vec3(0.0f));
  BodyDesc zoneDesc = box({0, 0, 0}, glm::vec3(1.0f));
  zoneDesc.trigger = true;
  world.add(zoneDesc);
  const BodyId ball = world.add(sphere({-3, 0, 0}, 0.25f));
  world.setVelocity(ball, {3, 0, 0});
  run(world, 100);
  EXPECT_NEAR(world.pose(ball).first.x, 3.0f, 1e-3f);
  EXPECT_NEAR(world.velocity(ball).x, 3.0f, 1e-4f);
}

TEST(PhysicsWorld, StaticTriggerIgnoresStaticBodiesButSeesKinematicOnes) {
  PhysicsWorld world;
  BodyDesc zoneDesc = box({0, 0, 0}, glm::vec3(1.0f));
  zoneDesc.trigger = true;
  const BodyId zone = world.add(zoneDesc);
  const BodyId wall = world.add(box({0, 0, 0}, glm::vec3(0.5f)));
  world.step(kDt);
  EXPECT_EQ(startsBetween(world, zone, wall), 0);
  // The wall does not move: the change of kind alone must make the overlapping pair count from the
  // next step.
  world.setKind(wall, BodyKind::Kinematic);
  world.step(kDt);
  EXPECT_EQ(startsBetween(world, zone, wall), 1);
}

// Freezes the ball on the step that reports its landing, then checks that nothing moves it until
// it is dynamic again.
TEST(PhysicsWorld, BodyMadeKinematicOnItsFirstCollisionStaysWhereItLanded) {
  PhysicsWorld world;
  const BodyId floor = world.add(ground());
  const BodyId ball = world.add(sphere({0, 3, 0}, 0.5f));
  int steps = 0;
  // The step limit ends the loop if no contact is ever reported; the assertion after it turns that
  // into a failure.
  while (startsBetween(world, floor, ball) == 0 && steps < 200) {
    world.step(kDt);
    ++steps;
  }
  ASSERT_LT(steps, 200);
  world.setKind(ball, BodyKind::Kinematic);
  const auto landed = world.pose(ball);
  // The tolerance is wide because the ball is caught in the middle of its landing, before it has
  // settled.
  EXPECT_NEAR(landed.first.y, 0.5f, 0.15f);
  run(world, 100);
  EXPECT_EQ(world.pose(ball).first, landed.first);
  EXPECT_EQ(world.pose(ball).second, landed.second);
  EXPECT_EQ(world.velocity(ball), glm::vec3(0.0f));
  world.applyImpulse(ball, {0, 100, 0});  // kinematic bodies take no impulses
  run(world, 10);
  EXPECT_EQ(world.pose(ball).first, landed.first);

  world.setKind(ball, BodyKind::Dynamic);  // and back: it falls again, from rest
  // Neither the landing speed nor the impulse given while kinematic may come back with the change
  // of kind.
  EXPECT_EQ(world.velocity(ball), glm::vec3(0.0f));
  run(world, 100);
  EXPECT_NEAR(world.pose(ball).first.y, 0.5f, 0.02f);
}

// The velocity changes by impulse over mass, 4 / 2 and -2 / 2, and does so before any step.
// Without gravity, one second then carries the ball exactly that far.
TEST(PhysicsWorld, ImpulseMovesABodyInItsDirection) {
  PhysicsWorld world;
  BodyDesc d = sphere({0, 0, 0}, 0.5f);
  d.useGravity = false;
  d.mass = 2.0f;
  const BodyId ball = world.add(d);
  world.applyImpulse(ball, {4, 0, -2});
  EXPECT_NEAR(glm::distance(world.velocity(ball), glm::vec3(2, 0, -1)), 0.0f, 1e-5f);
  run(world, 50);  // 1 s
  EXPECT_NEAR(glm::distance(world.pose(ball).first, glm::vec3(2, 0, -1)), 0.0f, 1e-3f);
}

TEST(PhysicsWorld, GravityMovesOnlyBodiesThatUseItAndWakesSleepersWhenChanged) {
  PhysicsWorld world;
  world.add(ground());
  BodyDesc floating = sphere({0, 5, 0}, 0.5f);
  floating.useGravity = false;
  const BodyId still = world.add(floating);
  const BodyId falling = world.add(sphere({3, 5, 0}, 0.5f));
  run(world, 250);  // landed and fallen asleep
  // Compared exactly: a body that does not use gravity must not drift at all.
  EXPECT_EQ(world.pose(still).first.y, 5.0f);
  EXPECT_NEAR(world.pose(falling).first.y, 0.5f, 0.02f);
  // Turned upwards, so the sleeping ball leaves the ground only if the change wakes it.
  world.setGravity({0, 9.81f, 0});
  EXPECT_EQ(world.gravity(), glm::vec3(0, 9.81f, 0));
  run(world, 100);
  EXPECT_GT(world.pose(falling).first.y, 5.0f);
  EXPECT_EQ(world.pose(still).first.y, 5.0f);
}

TEST(PhysicsWorld, TorqueImpulseSpinsABodyAboutItsOwnAxis) {
  const glm::quat cases[] = {
      glm::quat(1, 0, 0, 0),
      glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)),
      glm::angleAxis(glm::radians(45.0f), glm::normalize(glm::vec3(1, 0, 1))),
  };
  for (const glm::quat& rotation : cases) {
    PhysicsWorld world;
    // Up is the axis of largest inertia, about which a spin is stable.
    BodyDesc d = box({0, 0, 0}, {0.4f, 0.1f, 0.3f}, BodyKind::Dynamic);
    d.mass = 10.0f;
    d.rotation = rotation;
    d.useGravity = false;
    const BodyId body = world.add(d);
    // The torque is given in the body's own frame, so the spin must follow its rotated up axis.
    // Inertia about that axis is 10 / 3 * (0.4² + 0.3²), about 0.83, which makes the spin about
    // 8.4 rad/s.
    world.applyTorqueImpulse(body, {0, 7, 0});
    const glm::vec3 up = rotation * glm::vec3(0, 1, 0);
    run(world, 5);
    const glm::vec3 spin = world.angularVelocity(body);
    EXPECT_GT(glm::length(spin), 1.0f);
    EXPECT_GT(glm::dot(glm::normalize(spin), up), 0.999f);
    // The body turned about that axis: its own up did not move.
    const glm::quat now = world.pose(body).second;
    EXPECT_GT(glm::dot(now * glm::vec3(0, 1, 0), up), 0.999f);
    // Five steps at that spin turn the body about 0.84 rad, whose cosine is near 0.67, well under
    // the limit.
    EXPECT_LT(glm::dot(now * glm::vec3(1, 0, 0), rotation * glm::vec3(1, 0, 0)), 0.99f);
  }
}

TEST(PhysicsWorld, LayerMatrixDecidesWhichBodiesMeet) {
  constexpr int kDebris = 9;
  PhysicsWorld world;
  const BodyId floor = world.add(ground());
  BodyDesc d = sphere({0, 1, 0}, 0.5f);
  d.layer = kDebris;
  const BodyId debris = world.add(d);
  const BodyId ball = world.add(sphere({3, 1, 0}, 0.5f));
  run(world, 150);
  EXPECT_NEAR(world.pose(debris).first.y, 0.5f, 0.02f);

  // Switched off while both rest (and sleep) on the floor: the debris falls through at once.
  world.setCollides(kDebris, layers::kDefault, false);
  // Asked with the layers the other way round, because the matrix must be symmetric.
  EXPECT_FALSE(world.collides(layers::kDefault, kDebris));
  run(world, 50);
  EXPECT_LT(world.pose(debris).first.y, -1.0f);
  EXPECT_NEAR(world.pose(ball).first.y, 0.5f, 0.02f);
  for (const Contact& c : world.newContacts()) EXPECT_NE(c.b, floor);

  // Changing the layer of a sleeping body must take effect as well: the ball now falls like the
  // debris.
  world.setLayer(ball, kDebris);
  run(world, 50);
  EXPECT_LT(world.pose(ball).first.y, -1.0f);
}

// The ball would hang in the air if removing its support did not wake it.
TEST(PhysicsWorld, RemovingTheGroundUnderASleepingBodyLetsItFall) {
  PhysicsWorld world;
  const BodyId floor = world.add(ground());
  const BodyId ball = world.add(sphere({0, 1, 0}, 0.5f));
  run(world, 250);  // long enough to fall asleep
  world.remove(floor);
  run(world, 50);
  EXPECT_LT(world.pose(ball).first.y, -1.0f);
}

TEST(PhysicsWorld, AStaticBodyCarriedAboutIsSeenByQueriesAtItsExactShape) {
  PhysicsWorld world;
  const BodyId post = world.add(box({5, 1, 0}, {0.2f, 1.0f, 0.2f}));
  // Carried about as a soldier's hit box is, a little at a time.
  for (float x = 5.0f; x > 2.0f; x -= 0.05f) world.setPose(post, {x, 1, 0}, glm::quat(1, 0, 0, 0));
  // Read back instead of worked out, since repeated steps of 0.05 gather rounding errors and the
  // checks below are only centimetres wide.
  const glm::vec3 at = world.pose(post).first;
  const glm::vec3 down{0, -1, 0};
  EXPECT_TRUE(world.raycast(at + glm::vec3(0, 3, 0), down, 10.0f, kAllLayers, false));
  // Its broadphase box may be padded; rays and spheres just past its faces miss.
  EXPECT_FALSE(world.raycast(at + glm::vec3(0.25f, 3, 0), down, 10.0f, kAllLayers, false));
  EXPECT_FALSE(world.raycast(at + glm::vec3(0, 3, -0.25f), down, 10.0f, kAllLayers, false));
  // The sphere reaches to 0.25 from the centre and the face is at 0.2. The next one is centred on
  // the face and must find the post.
  EXPECT_TRUE(world.overlapSphere(at + glm::vec3(0, 0, 0.3f), 0.05f).empty());
  EXPECT_EQ(world.overlapSphere(at + glm::vec3(0, 0, 0.2f), 0.05f), std::vector<BodyId>{post});
}

TEST(PhysicsWorld, AStaticBodyMovedIntoASleepingOneWakesIt) {
  PhysicsWorld world;
  world.add(ground());
  const BodyId ball = world.add(sphere({0, 0.5f, 0}, 0.5f));
  const BodyId post = world.add(box({3, 1, 0}, {0.2f, 1.0f, 0.2f}));
  run(world, 250);  // the ball falls asleep
  // No step runs during the move, so the next one meets the post already overlapping the ball: its
  // near face is at about 0.15 and the ball reaches to 0.5.
  for (float x = 3.0f; x > 0.3f; x -= 0.05f) world.setPose(post, {x, 1, 0}, glm::quat(1, 0, 0, 0));
  run(world, 30);
  EXPECT_GT(glm::length(world.pose(ball).first - glm::vec3(0, 0.5f, 0)), 0.05f)
      << "woken and pushed aside";
}

// A body carried by setPose (hit boxes on running soldiers) into another starts touching it
// when the pair may meet at all, once per arrival, and never when it may not.
TEST(PhysicsWorld, ABodyCarriedIntoAnotherMeetsItWhenThePairMayMeet) {
  struct Case {
    const char* name;
    BodyKind moverKind;
    bool moverTrigger;
    BodyKind restingKind;
    bool restingTrigger;
    bool layersMeet;
    int enters;  // per arrival
  };
  const Case cases[] = {
      {"static solid into a dynamic body", BodyKind::Static, false, BodyKind::Dynamic, false, true,
       1},
      {"static solid into a kinematic trigger", BodyKind::Static, false, BodyKind::Kinematic, true,
       true, 1},
      {"static solid into a static trigger", BodyKind::Static, false, BodyKind::Static, true, true,
       0},
      {"static solid into a static solid", BodyKind::Static, false, BodyKind::Static, false, true,
       0},
      {"kinematic solid into a static trigger", BodyKind::Kinematic, false, BodyKind::Static, true,
       true, 1},
      {"kinematic solid into a static solid", BodyKind::Kinematic, false, BodyKind::Static, false,
       true, 0},
      {"static trigger into a kinematic solid", BodyKind::Static, true, BodyKind::Kinematic, false,
       true, 1},
      {"static solid into a dynamic body on a layer it does not meet", BodyKind::Static, false,
       BodyKind::Dynamic, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld world;
    world.setGravity(glm::vec3(0.0f));
    // Only the resting body is put on layer 7, so this one entry decides whether the mover may
    // meet it.
    world.setCollides(0, 7, c.layersMeet);
    BodyDesc restingDesc = box({0, 1, 0}, glm::vec3(0.5f), c.restingKind);
    restingDesc.trigger = c.restingTrigger;
    restingDesc.layer = 7;
    const BodyId resting = world.add(restingDesc);
    // Crowds of carried bodies around it, which can pair with nothing they meet.
    for (int i = 0; i < 20; ++i)
      world.add(box({6.0f + 0.3f * static_cast<float>(i), 1, 0}, {0.3f, 1, 0.3f}));
    BodyDesc moverDesc = box({6, 1, 0}, {0.2f, 1.0f, 0.2f}, c.moverKind);
    moverDesc.trigger = c.moverTrigger;
    const BodyId mover = world.add(moverDesc);
    run(world, 10);
    // A kinematic body left still falls asleep (and then meets nothing that is not dynamic);
    // this one sways a little, as a moving platform would.
    int steps = 0;
    // Use this in place of world.step while sweeping. It moves a kinematic resting body between y
    // = 1.001 and y = 1.0 to keep it awake.
    auto step = [&] {
      if (c.restingKind == BodyKind::Kinematic)
        world.setPose(resting, {0, 1.0f + 1e-3f * static_cast<float>(++steps % 2), 0},
                      glm::quat(1, 0, 0, 0));
      world.step(kDt);
    };
    // The second round shows that leaving ended the contact, since a pair still held as touching
    // would not be reported again.
    for (int arrival = 0; arrival < 2; ++arrival) {
      int enters = 0;
      // The two meet once x falls below 0.5 + 0.2 = 0.7, and the remaining steps push deeper
      // without a new start being allowed.
      for (float x = 6.0f; x > 0.0f; x -= 0.05f) {
        world.setPose(mover, {x, 1, 0}, glm::quat(1, 0, 0, 0));
        step();
        enters += startsBetween(world, mover, resting);
      }
      run(world, 5);
      EXPECT_EQ(enters, c.enters) << "arrival " << arrival;
      for (float x = 0.0f; x < 6.0f; x += 0.05f) {
        world.setPose(mover, {x, 1, 0}, glm::quat(1, 0, 0, 0));
        step();
        EXPECT_EQ(startsBetween(world, mover, resting), 0);
      }
      // A dynamic body may have been pushed away, so it is put back for the next arrival while the
      // mover stands clear of it.
      if (c.restingKind == BodyKind::Dynamic)
        world.setPose(resting, {0, 1, 0}, glm::quat(1, 0, 0, 0));
    }
  }
}

// At 1.2 m per step the pellet would stand at 4.8 and then at 6.0, touching the 0.1 m wall at
// neither place. Checking overlaps at the end of each step would miss it, so the path between has
// to be tested.
TEST(PhysicsWorld, FastSmallBodyDoesNotPassThroughAThinWall) {
  PhysicsWorld world;
  world.setGravity(glm::vec3(0.0f));
  world.add(box({0, 0, 5}, {2.0f, 2.0f, 0.05f}));
  const BodyId pellet = world.add(sphere({0, 0, 0}, 0.05f));
  world.setVelocity(pellet, {0, 0, 60});  // 1.2 m per step
  run(world, 20);
  EXPECT_LT(world.pose(pellet).first.z, 5.0f);
}

TEST(PhysicsWorld, OverlapSphereFindsTheBodiesItTouches) {
  PhysicsWorld world;
  const BodyId inside = world.add(box({0, 0, 0}, glm::vec3(0.5f)));
  const BodyId edge = world.add(box({2.4f, 0, 0}, glm::vec3(0.5f)));          // face at 1.9
  const BodyId outside = world.add(box({0, 2.05f, 2.05f}, glm::vec3(0.5f)));  // corner ~2.19
  BodyDesc ignoredDesc = sphere({-1, 0, 0}, 0.5f, BodyKind::Static);
  ignoredDesc.layer = layers::kIgnoreRaycast;
  const BodyId ignored = world.add(ignoredDesc);
  BodyDesc zoneDesc = box({0, -1, 0}, glm::vec3(0.5f));
  zoneDesc.trigger = true;
  const BodyId zone = world.add(zoneDesc);

  // The lists are compared in order, which is the order of adding. By default overlaps include
  // triggers, unlike raycasts, and leave out the ignore-raycast layer.
  EXPECT_EQ(world.overlapSphere({0, 0, 0}, 2.0f), (std::vector<BodyId>{inside, edge, zone}));
  EXPECT_EQ(world.overlapSphere({0, 0, 0}, 2.0f, kAllLayers, false),
            (std::vector<BodyId>{inside, edge, ignored}));
  // The radius of 2.2 just passes the nearest edge of the outside box at about 2.19, which 2.0 did
  // not.
  EXPECT_EQ(world.overlapSphere({0, 0, 0}, 2.2f, kAllLayers),
            (std::vector<BodyId>{inside, edge, outside, ignored, zone}));
  EXPECT_TRUE(world.overlapSphere({0, 10, 0}, 2.0f).empty());
}

// The pusher travels from x = -3 to x = 0 at 0.05 m per step, ending with its front face at 0.5. A
// crate pushed fully clear would be at 1.0, while the overlapped wall must not move at all.
TEST(PhysicsWorld, KinematicBodyPushesDynamicOnesButNotStatics) {
  PhysicsWorld world;
  world.add(ground());
  const BodyId crate = world.add(box({0, 0.5f, 0}, glm::vec3(0.5f), BodyKind::Dynamic));
  const BodyId wall = world.add(box({-3, 0.5f, 0}, glm::vec3(0.5f)));
  // Starts inside the wall and sweeps on into the crate.
  const BodyId pusher = world.add(box({-3, 0.5f, 0}, glm::vec3(0.5f), BodyKind::Kinematic));
  for (int i = 1; i <= 60; ++i) {
    world.setPose(pusher, {-3.0f + 0.05f * static_cast<float>(i), 0.5f, 0}, glm::quat(1, 0, 0, 0));
    world.step(kDt);
  }
  // Teleported kinematic bodies push by separating the overlap, so the crate lags a little.
  EXPECT_GT(world.pose(crate).first.x, 0.6f);
  EXPECT_EQ(world.pose(wall).first, glm::vec3(-3, 0.5f, 0));
}

}  // namespace
}  // namespace ft
