/*
 * Pins down the geometry behind the physics queries, on single shapes with no world around them.
 * Small builders turn a box, sphere or capsule description into a scaled shape at unit scale, and
 * the ray and overlap tests feed those through tables of named cases. Scaling itself is checked
 * first, with uneven, negative and zero factors. Rays and spheres are given directly in the
 * shape's own frame.
 */
#include "platform/engine/physics/shape_queries.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

namespace ft::shapes {
namespace {

ScaledShape boxShape(glm::vec3 half) {
  ShapeDesc d;
  d.kind = ShapeKind::Box;
  d.halfExtents = half;
  return scaleShape(d, glm::vec3(1.0f));
}

ScaledShape sphereShape(float r) {
  ShapeDesc d;
  d.kind = ShapeKind::Sphere;
  d.radius = r;
  return scaleShape(d, glm::vec3(1.0f));
}

// Radius 0.5, 3 m tall: cap centres at y = +-1.
ScaledShape capsuleShape() {
  // The height includes the caps, so the half segment is 3 / 2 - 0.5 = 1 and the tips lie at y =
  // +-1.5.
  ShapeDesc d;
  d.kind = ShapeKind::Capsule;
  d.radius = 0.5f;
  d.height = 3.0f;
  return scaleShape(d, glm::vec3(1.0f));
}

TEST(ShapeQueries, ScaleFollowsEachShapesAxes) {
  ShapeDesc capsule;
  capsule.kind = ShapeKind::Capsule;
  capsule.radius = 0.5f;
  capsule.height = 2.0f;
  capsule.center = {0.0f, 1.0f, 0.0f};
  const ScaledShape c = scaleShape(capsule, {2.0f, 3.0f, -1.0f});
  EXPECT_FLOAT_EQ(c.radius, 1.0f);       // max of |x|, |z|
  EXPECT_FLOAT_EQ(c.halfSegment, 2.0f);  // 6 m tall, less the caps
  EXPECT_EQ(c.offset, glm::vec3(0, 3, 0));

  ShapeDesc ball;
  ball.kind = ShapeKind::Sphere;
  ball.radius = 0.5f;
  // A ball stays round under uneven scale by taking the largest factor: 0.5 * 4 = 2.
  EXPECT_FLOAT_EQ(scaleShape(ball, {1.0f, 4.0f, 2.0f}).radius, 2.0f);

  ShapeDesc flat;
  flat.kind = ShapeKind::Box;
  flat.halfExtents = {1.0f, 2.0f, 3.0f};
  const ScaledShape b = scaleShape(flat, {2.0f, 0.0f, -1.0f});
  EXPECT_FLOAT_EQ(b.halfExtents.x, 2.0f);
  EXPECT_GT(b.halfExtents.y, 0.0f);  // kept valid when squashed flat
  EXPECT_FLOAT_EQ(b.halfExtents.z, 3.0f);

  // Half the height less the radius would be 0.25 - 0.5 = -0.25, so the segment must stop at zero.
  capsule.height = 0.5f;  // shorter than its caps: a sphere
  EXPECT_FLOAT_EQ(scaleShape(capsule, glm::vec3(1.0f)).halfSegment, 0.0f);
}

TEST(ShapeQueries, RaysEnterShapesAtTheirSurface) {
  struct Case {
    const char* name;
    ScaledShape shape;
    glm::vec3 origin, dir;
    float maxDistance;
    // Empty means a miss is expected; the row's normal is then not looked at.
    std::optional<float> distance;
    glm::vec3 normal;
  };
  const glm::vec3 down{0, -1, 0};
  const glm::vec3 side{1, 0, 0};
  // A ray starting inside a shape misses it, while one starting on a box's face hits at distance
  // 0. The diagonal ray meets an edge, where the x and y faces tie, and the x normal is expected.
  // For the lower cap, the ray passes 0.3 below the cap centre at y = -1, so it enters sqrt(0.25 -
  // 0.09) = 0.4 before the axis.
  const Case cases[] = {
      {"box face", boxShape({1, 2, 3}), {-5, 0, 0}, side, 10, 4.0f, {-1, 0, 0}},
      {"box from above", boxShape({1, 2, 3}), {0.5f, 5, 2.5f}, down, 10, 3.0f, {0, 1, 0}},
      {"box diagonal",
       boxShape(glm::vec3(1)),
       {-2, -2, 0},
       glm::normalize(glm::vec3(1, 1, 0)),
       10,
       glm::length(glm::vec2(1, 1)),
       {-1, 0, 0}},
      {"box missed beside", boxShape(glm::vec3(1)), {-5, 1.01f, 0}, side, 10, {}, {}},
      {"box out of reach", boxShape(glm::vec3(1)), {-5, 0, 0}, side, 3.9f, {}, {}},
      {"box behind", boxShape(glm::vec3(1)), {5, 0, 0}, side, 10, {}, {}},
      {"box from inside", boxShape(glm::vec3(1)), {0.5f, 0, 0}, side, 10, {}, {}},
      {"box from its face", boxShape(glm::vec3(1)), {-1, 0, 0}, side, 10, 0.0f, {-1, 0, 0}},
      {"sphere", sphereShape(2), {0, 0, -5}, {0, 0, 1}, 10, 3.0f, {0, 0, -1}},
      {"sphere from inside", sphereShape(2), {0, 1, 0}, {0, 0, 1}, 10, {}, {}},
      {"sphere grazed past", sphereShape(2), {-5, 2.01f, 0}, side, 10, {}, {}},
      {"capsule side", capsuleShape(), {-5, 0.5f, 0}, side, 10, 4.5f, {-1, 0, 0}},
      {"capsule top cap", capsuleShape(), {0, 5, 0}, down, 10, 3.5f, {0, 1, 0}},
      {"capsule lower cap",
       capsuleShape(),
       {-5, -1.3f, 0},
       side,
       10,
       5.0f - 0.4f,
       glm::normalize(glm::vec3(-0.4f, -0.3f, 0))},
      {"capsule from inside", capsuleShape(), {0, 1.2f, 0}, side, 10, {}, {}},
      {"capsule missed below", capsuleShape(), {-5, -1.6f, 0}, side, 10, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto hit = rayShape(c.shape, c.origin, c.dir, c.maxDistance);
    // Stops the test on a mismatch, so the lines below never read an empty optional.
    ASSERT_EQ(hit.has_value(), c.distance.has_value());
    if (!hit) continue;
    EXPECT_NEAR(hit->distance, *c.distance, 1e-5f);
    EXPECT_NEAR(glm::distance(hit->normal, c.normal), 0.0f, 1e-4f);
  }
}

TEST(ShapeQueries, SphereOverlapCountsTouchingAsOverlap) {
  struct Case {
    const char* name;
    ScaledShape shape;
    glm::vec3 center;
    float radius;
    bool overlaps;
  };
  // Rows sit just either side of contact. The box corner (1, 1, 0) is sqrt(2), about 1.414, from
  // the centre, between radii 1.4 and 1.42. The capsule touches at 0.5 + 1 = 1.5 from its segment:
  // 2.6 is 1.6 from the upper cap centre, 2.4 only 1.4.
  const Case cases[] = {
      {"box face", boxShape(glm::vec3(1)), {2, 0, 0}, 1.0f, true},
      {"box corner gap", boxShape(glm::vec3(1)), {2, 2, 0}, 1.4f, false},
      {"box corner", boxShape(glm::vec3(1)), {2, 2, 0}, 1.42f, true},
      {"inside box", boxShape(glm::vec3(1)), {0, 0, 0}, 0.1f, true},
      {"sphere", sphereShape(1), {0, 2.9f, 0}, 2.0f, true},
      {"sphere apart", sphereShape(1), {0, 3.1f, 0}, 2.0f, false},
      {"capsule side", capsuleShape(), {1.4f, 0.9f, 0}, 1.0f, true},
      {"capsule above cap", capsuleShape(), {0, 2.6f, 0}, 1.0f, false},
      {"capsule cap", capsuleShape(), {0, 2.4f, 0}, 1.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sphereOverlapsShape(c.shape, c.center, c.radius), c.overlaps);
  }
}

}  // namespace
}  // namespace ft::shapes
