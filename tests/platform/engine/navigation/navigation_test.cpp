/*
 * Checks the navigation mesh and the path follower against small worlds of boxes whose answers can
 * be worked out by hand. Fixture tests share one mesh, built once for a test suite, and ask it for
 * paths, nearest points, rays and random points. Other tests step a NavPath frame by frame:
 * setDestination plans on the mesh, advance returns the next position, and remainingDistance tells
 * when to stop. The builder tests make their own meshes to check slopes, triangle winding and
 * refused input. Heights are compared loosely, mostly to 0.3 m.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/engine/navigation/nav_mesh.h"
#include "platform/engine/navigation/nav_mesh_builder.h"
#include "platform/engine/navigation/nav_path.h"

namespace ft {
namespace {

// The quaternion's first value is w, so this is the identity.
const glm::quat kNoRotation{1.0f, 0.0f, 0.0f, 0.0f};

// An axis-aligned box given by its centre and half sizes, used both to build the mesh and to judge
// the results.
struct Box {
  glm::vec3 center, half;
  // Height is ignored, so the box counts as an endlessly tall column. The comparisons are strict:
  // with no margin, a point exactly on a side face is outside, and a path may touch the face.
  bool containsFootprint(glm::vec3 p, float margin = 0.0f) const {
    return std::abs(p.x - center.x) < half.x + margin && std::abs(p.z - center.z) < half.z + margin;
  }
};

// A 20x20 floor with its top at y = 0, a 2 m high wall across the middle (x = 0, z in -4..4),
// a 4x4 platform 2 m high standing on the floor at (6, 6) and a detached platform floating
// beyond the floor's edge. Nothing ramps up onto either platform.
const Box kFloor{{0, -0.5f, 0}, {10, 0.5f, 10}};
// Covers x from -0.5 to 0.5; tests compare against -0.5 as its near face.
const Box kWall{{0, 1, 0}, {0.5f, 1, 4}};
const Box kPlatform{{6, 1, 6}, {2, 1, 2}};
// Spans x from 17 to 23 with its top at y = 3, which leaves a gap of 7 m after the floor's edge at
// x = 10.
const Box kDetached{{20, 2.5f, 0}, {3, 0.5f, 3}};

// The mesh is built once per suite, not per test, so tests must treat it as shared.
// UnreachableTest inherits these hooks and runs as its own suite, building and freeing a mesh in
// its turn.
class NavigationTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    NavMeshBuilder builder;
    for (const Box& b : {kFloor, kWall, kPlatform, kDetached}) {
      builder.addBox(b.center, b.half, kNoRotation);
    }
    auto built = builder.build();
    // On failure this returns from the setup with mesh_ still null.
    ASSERT_TRUE(built) << built.error();
    // Takes the mesh out of its owning pointer; from here on TearDownTestSuite is what frees it.
    mesh_ = std::move(built).value().release();
  }
  static void TearDownTestSuite() {
    delete mesh_;
    // Cleared so that the next suite using the fixture does not start with a dangling pointer.
    mesh_ = nullptr;
  }

  // Sums the distances between neighbouring corners. An empty path or a single corner gives 0,
  // because the loop starts at 1 and never computes size() - 1.
  static float length(const std::vector<glm::vec3>& path) {
    float total = 0;
    for (std::size_t i = 1; i < path.size(); ++i) total += glm::distance(path[i - 1], path[i]);
    return total;
  }

  // Samples every segment densely, so a path that cuts through a box is caught even when all its
  // corners lie outside.
  static void expectPathAvoids(const std::vector<glm::vec3>& path, const Box& box) {
    for (std::size_t i = 1; i < path.size(); ++i) {
      // Both ends are included, giving 101 samples: a 12 m segment is tested every 0.12 m. A path
      // of fewer than two corners passes without a check, and a failed assertion leaves just this
      // helper, not the calling test.
      for (int s = 0; s <= 100; ++s) {
        const glm::vec3 p = glm::mix(path[i - 1], path[i], s / 100.0f);
        ASSERT_FALSE(box.containsFootprint(p))
            << "segment " << i << " enters the box at (" << p.x << ", " << p.z << ")";
      }
    }
  }

  static NavMesh* mesh_;
};

NavMesh* NavigationTest::mesh_ = nullptr;

TEST_F(NavigationTest, PathAroundTheWallIsLongerThanTheStraightLineAndStaysOutOfIt) {
  const glm::vec3 start{-6, 0, 0}, end{6, 0, 0};
  const auto path = mesh_->findPath(start, end);
  // An unobstructed path has two corners, so a third proves that it bends.
  ASSERT_GE(path.size(), 3u);
  EXPECT_NEAR(glm::distance(path.front(), start), 0.0f, 0.3f);
  EXPECT_NEAR(glm::distance(path.back(), end), 0.0f, 0.3f);
  // Straight through would be 12 m. Around the wall's corners at z = 4 it is at least 6.8 + 1 +
  // 6.8 = 14.6 m, so a margin of 1 m tells the two apart.
  EXPECT_GT(length(path), glm::distance(start, end) + 1.0f);
  expectPathAvoids(path, kWall);
}

TEST_F(NavigationTest, AgentWalksAroundTheWallAndArrives) {
  NavPath nav;
  const glm::vec3 end{6, 0, 0};
  glm::vec3 pos{-6, 0, 0};
  nav.setDestination(*mesh_, pos, end);
  ASSERT_TRUE(nav.hasPath());
  EXPECT_FALSE(nav.pathPending());
  EXPECT_GT(nav.remainingDistance(), 12.0f);

  bool closeEnough = false;
  float lastRemaining = nav.remainingDistance();
  // The cap of 1200 frames is 20 s, enough for 70 m at 3.5 m/s, so a stuck agent ends the loop and
  // fails the checks below instead of hanging the test.
  for (int frame = 0; frame < 60 * 20 && nav.remainingDistance() > 0.0f; ++frame) {
    pos = nav.advance(pos, 3.5f, 1.0f / 60);
    ASSERT_FALSE(kWall.containsFootprint(pos)) << "frame " << frame;
    // The distance left may never grow while walking, apart from rounding; callers compare it with
    // a threshold to detect arrival.
    ASSERT_LE(nav.remainingDistance(), lastRemaining + 1e-4f) << "frame " << frame;
    lastRemaining = nav.remainingDistance();
    closeEnough = closeEnough || nav.remainingDistance() < 0.5f;
  }
  EXPECT_TRUE(closeEnough);
  EXPECT_FLOAT_EQ(nav.remainingDistance(), 0.0f);
  EXPECT_LT(glm::distance(pos, end), 0.3f);
  // Arrival keeps the path, so it has to be read from remainingDistance and not from hasPath.
  EXPECT_TRUE(nav.hasPath());
  EXPECT_EQ(nav.advance(pos, 3.5f, 1.0f / 60), pos) << "an arrived agent stays put";
}

// One target on top of a block that cannot be climbed. The blocker points to one of the constant
// boxes above, which outlive the cases.
struct UnreachableCase {
  const char* name;
  glm::vec3 start, target;
  const Box* blocker;
  // GoogleTest finds this by argument lookup and prints the case name in its messages instead of
  // raw bytes.
  friend void PrintTo(const UnreachableCase& c, std::ostream* os) { *os << c.name; }
};

class UnreachableTest : public NavigationTest,
                        public ::testing::WithParamInterface<UnreachableCase> {};

TEST_P(UnreachableTest, AgentStopsShortOnTheFloorWithoutEnteringBlocks) {
  const UnreachableCase& c = GetParam();
  const glm::vec3 top = c.target;
  const auto path = mesh_->findPath(c.start, top);
  // Two answers are accepted: no path at all, or a partial one that ends on the floor.
  if (!path.empty()) {
    EXPECT_NEAR(path.back().y, 0.0f, 0.3f) << "a partial path ends on the floor";
    expectPathAvoids(path, kWall);
    expectPathAvoids(path, *c.blocker);
  }

  NavPath nav;
  glm::vec3 pos = c.start;
  nav.setDestination(*mesh_, pos, top);
  // Without a path the remaining distance is infinite, so the loop runs all its frames and checks
  // that the agent stays out of the blocks throughout.
  for (int frame = 0; frame < 60 * 20 && nav.remainingDistance() > 0.0f; ++frame) {
    pos = nav.advance(pos, 3.5f, 1.0f / 60);
    ASSERT_FALSE(kWall.containsFootprint(pos)) << "frame " << frame;
    ASSERT_FALSE(c.blocker->containsFootprint(pos)) << "frame " << frame;
    ASSERT_NEAR(pos.y, 0.0f, 0.3f) << "frame " << frame;
  }
  // The targets lie 2 m and 3 m up while the agent stays within 0.3 m of the floor, so even
  // standing right below one it would be at least 1.7 m away.
  EXPECT_GT(glm::distance(pos, top), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Navigation, UnreachableTest,
    ::testing::Values(UnreachableCase{"PlatformOnTheFloor", {-6, 0, 6}, {6, 2, 6}, &kPlatform},
                      UnreachableCase{"DetachedPlatform", {-6, 0, 0}, {20, 3, 0}, &kDetached}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavigationTest, NearestPointSnapsToTheWalkableFloor) {
  struct Case {
    const char* name;
    glm::vec3 query, extents;
    std::optional<glm::vec3> expected;  // checked in x/z; y must be the floor's
  };
  // The extents are half sizes around the query. From y = 10 a reach of 4 ends at y = 6 and misses
  // the floor, while a reach of 12 goes down to y = -2 and finds it.
  const Case cases[] = {
      {"above the floor", {3, 1.5f, -5}, {2, 4, 2}, glm::vec3{3, 0, -5}},
      {"inside the floor", {-3, -0.6f, 5}, {2, 4, 2}, glm::vec3{-3, 0, 5}},
      {"higher than the search box", {3, 10, -5}, {2, 4, 2}, std::nullopt},
      {"high but searched far enough", {3, 10, -5}, {2, 12, 2}, glm::vec3{3, 0, -5}},
      {"far off the floor", {50, 0, 50}, {2, 4, 2}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto p = mesh_->nearestPoint(c.query, c.extents);
    // Asserted before the values are read, so past the next line both optionals hold a point.
    ASSERT_EQ(p.has_value(), c.expected.has_value());
    if (!p) continue;
    EXPECT_NEAR(p->x, c.expected->x, 1e-3f);
    EXPECT_NEAR(p->z, c.expected->z, 1e-3f);
    EXPECT_NEAR(p->y, 0.0f, 0.3f);
  }

  // Inside the wall the nearest walkable point is beside it, on the floor, not on its top.
  const auto beside = mesh_->nearestPoint({0.1f, 0, 1});
  // The query lies 0.1 m from the wall's middle line, well inside its footprint.
  ASSERT_TRUE(beside);
  EXPECT_FALSE(kWall.containsFootprint(*beside));
  EXPECT_NEAR(beside->y, 0.0f, 0.3f);
}

// Questions asked back to back, the same point again with another search box or height among
// them, get the answers a mesh gives each one asked after an unrelated question.
TEST_F(NavigationTest, RepeatedQuestionsGetTheAnswersOfQuestionsAskedAlone) {
  NavMeshBuilder builder;
  for (const Box& b : {kFloor, kWall, kPlatform, kDetached})
    builder.addBox(b.center, b.half, kNoRotation);
  auto other = builder.build();
  ASSERT_TRUE(other) << other.error();
  // A second mesh from the same boxes in the same order, so answers can be compared for exact
  // equality.
  const NavMesh& alone = **other;
  // Asks about a far-off point first, so that nothing kept from the previous question can serve
  // the next one.
  const auto afterAnother = [&alone]() -> const NavMesh& {
    (void)alone.nearestPoint({-50, 7, -50});
    return alone;
  };
  struct Step {
    const char* name;
    glm::vec3 at, extents;
  };
  // The order matters: neighbouring steps change one thing at a time, first the search box, then
  // the height, then x, then nothing. Reordering them would lose the pairs being tested.
  const Step steps[] = {
      {"high above the floor, a short search", {3, 10, -5}, {2, 4, 2}},
      {"the same point searched far enough", {3, 10, -5}, {2, 12, 2}},
      {"the same point again, short", {3, 10, -5}, {2, 4, 2}},
      {"lower over the same spot", {3, 1, -5}, {2, 4, 2}},
      {"the same height beside it", {3.5f, 1, -5}, {2, 4, 2}},
      {"the same point again", {3.5f, 1, -5}, {2, 4, 2}},
      {"on the platform", {6, 2.2f, 6}, {2, 4, 2}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    // mesh_ is asked with no unrelated question in between, while the other mesh gets one before
    // each call.
    EXPECT_EQ(mesh_->nearestPoint(s.at, s.extents), afterAnother().nearestPoint(s.at, s.extents));
    // A path from it, and a random point around it and then a path from there, as agents ask.
    const glm::vec3 far{-6, 0, 6};
    EXPECT_EQ(mesh_->findPath(s.at, far), afterAnother().findPath(s.at, far));
    const auto around = mesh_->randomPointAround(s.at, 4, 0.3f, 0.6f);
    EXPECT_EQ(around, afterAnother().randomPointAround(s.at, 4, 0.3f, 0.6f));
    // Where no random point was found, both sides fall back to the same far point, so the step
    // still compares two paths.
    EXPECT_EQ(mesh_->findPath(s.at, around.value_or(far)),
              afterAnother().findPath(s.at, around.value_or(far)));
  }
}

TEST_F(NavigationTest, RaycastStopsAtTheWallAndAtTheFloorEdge) {
  // The wall's face is at x = -0.5. The hit must come before it, by less than a metre, since the
  // walkable surface ends a little short of walls.
  const auto atWall = mesh_->raycast({-6, 0, 0}, {6, 0, 0});
  ASSERT_TRUE(atWall);
  EXPECT_LT(atWall->x, -0.5f);
  EXPECT_GT(atWall->x, -1.5f);
  EXPECT_NEAR(atWall->y, 0.0f, 0.3f);

  // The same holds at the floor's edge, z = -10: the ray stops inside it but within a metre.
  const auto atEdge = mesh_->raycast({0, 0, -6}, {0, 0, -20});
  ASSERT_TRUE(atEdge);
  EXPECT_GT(atEdge->z, -10.0f);
  EXPECT_LT(atEdge->z, -9.0f);

  // At z = 6 the ray passes 2 m beyond the wall's end, and it stops at x = 2, ahead of the
  // platform that begins at x = 4. No hit is an empty result.
  EXPECT_FALSE(mesh_->raycast({-6, 0, 6}, {2, 0, 6})) << "open floor past the wall's end";
}

TEST_F(NavigationTest, RandomPointAroundStaysWithinTheRadiusOnReachableFloor) {
  // The circle reaches x = 3, past the wall, so ignoring the wall would put some points behind it.
  const glm::vec3 center{-2, 0, 0};
  const float radius = 5;
  // The caller supplies the random numbers, so both ends of the range, 0 and 1, can be tried
  // exactly.
  for (float a : {0.0f, 0.1f, 0.25f, 0.4f, 0.5f, 0.75f, 0.9f, 1.0f}) {
    for (float b : {0.0f, 0.3f, 0.7f, 1.0f}) {
      SCOPED_TRACE(testing::Message() << "a=" << a << " b=" << b);
      const auto p = mesh_->randomPointAround(center, radius, a, b);
      ASSERT_TRUE(p);
      EXPECT_EQ(*p, *mesh_->randomPointAround(center, radius, a, b)) << "same numbers, same point";
      EXPECT_LE(glm::distance(glm::vec2(p->x, p->z), glm::vec2(center.x, center.z)),
                radius + 0.01f);
      EXPECT_LT(p->x, -0.5f) << "never behind the wall";
      EXPECT_NEAR(p->y, 0.0f, 0.3f);
      // A narrow search box of 0.1 m to each side: the point has to lie on the mesh itself, not
      // merely near it.
      const auto snapped = mesh_->nearestPoint(*p, {0.1f, 0.5f, 0.1f});
      ASSERT_TRUE(snapped);
      EXPECT_LT(glm::distance(*snapped, *p), 0.05f);
    }
  }
  // Different numbers give different points.
  EXPECT_NE(*mesh_->randomPointAround(center, radius, 0.5f, 1.0f),
            *mesh_->randomPointAround(center, radius, 0.25f, 1.0f));
  // A centre off the mesh gives no point.
  EXPECT_FALSE(mesh_->randomPointAround({50, 0, 50}, radius, 0.5f, 0.5f));
}

TEST_F(NavigationTest, PathWithAnEndOffTheMeshIsEmpty) {
  EXPECT_TRUE(mesh_->findPath({-6, 0, 0}, {50, 0, 50}).empty());
  EXPECT_TRUE(mesh_->findPath({50, 0, 50}, {-6, 0, 0}).empty());

  NavPath nav;
  nav.setDestination(*mesh_, {-6, 0, 0}, {50, 0, 50});
  EXPECT_FALSE(nav.hasPath());
  // Infinity rather than 0, so a caller waiting for a small remaining distance does not take a
  // failed request for an arrival.
  EXPECT_EQ(nav.remainingDistance(), std::numeric_limits<float>::infinity());
  EXPECT_EQ(nav.advance({-6, 0, 0}, 3.5f, 1.0f / 60), glm::vec3(-6, 0, 0));
}

// Frame steps of an agent walking an open straight line from x = -8 to x = 8 at z = -7.
std::vector<float> walkSteps(const NavMesh& mesh, NavPath& nav, float speed, float dt) {
  glm::vec3 pos{-8, 0, -7};
  nav.setDestination(mesh, pos, {8, 0, -7});
  // Two corners mean a single straight segment, which the step lengths below rely on.
  EXPECT_EQ(nav.corners().size(), 2u) << "the line must be open";
  std::vector<float> steps;
  for (int frame = 0; frame < 60 * 20; ++frame) {
    const glm::vec3 next = nav.advance(pos, speed, dt);
    // Stopping shows as exactly the same position, which also works when the agent halts before
    // its destination. The zero-length step is not recorded, and an agent that never moves gives
    // an empty list.
    if (next == pos) break;
    steps.push_back(glm::distance(pos, next));
    pos = next;
  }
  return steps;
}

TEST_F(NavigationTest, WithoutBrakingTheAgentKeepsFullSpeedToTheEnd) {
  // One full step is 4 / 60 = 0.067 m, so the 16 m line takes about 240 frames.
  const float speed = 4, dt = 1.0f / 60, full = speed * dt;
  NavPath nav;
  nav.setAutoBraking(false);
  const auto steps = walkSteps(*mesh_, nav, speed, dt);
  ASSERT_GT(steps.size(), 10u);
  // The last step is left out because it may cover just the remainder.
  for (std::size_t i = 0; i + 1 < steps.size(); ++i) EXPECT_NEAR(steps[i], full, 1e-4f) << i;
  EXPECT_LE(steps.back(), full + 1e-4f);
  EXPECT_FLOAT_EQ(nav.remainingDistance(), 0.0f);
}

TEST_F(NavigationTest, WithBrakingTheAgentSlowsDownAndStillArrives) {
  const float speed = 4, dt = 1.0f / 60, full = speed * dt;
  NavPath nav;
  // Braking is on by default.
  ASSERT_TRUE(nav.autoBraking());
  const auto steps = walkSteps(*mesh_, nav, speed, dt);
  ASSERT_GT(steps.size(), 10u);
  EXPECT_NEAR(steps.front(), full, 1e-4f);
  // The last frames before the stop are clearly slower, and never speed up again.
  EXPECT_LT(steps[steps.size() - 2], 0.5f * full);
  // Starts halfway, where the agent may still be at full speed, and leaves out the final step. The
  // size check above keeps the index arithmetic from wrapping below zero.
  for (std::size_t i = steps.size() / 2; i + 2 < steps.size(); ++i) {
    EXPECT_LE(steps[i + 1], steps[i] + 1e-5f) << i;
  }
  EXPECT_FLOAT_EQ(nav.remainingDistance(), 0.0f);
}

TEST_F(NavigationTest, AgentStopsAtTheStoppingDistance) {
  for (bool braking : {true, false}) {
    SCOPED_TRACE(braking ? "braking" : "no braking");
    NavPath nav;
    nav.setAutoBraking(braking);
    nav.setStoppingDistance(2);
    walkSteps(*mesh_, nav, 4, 1.0f / 60);
    // The distance is measured to the destination, not to the stopping point, so it settles at 2
    // and not at 0.
    EXPECT_NEAR(nav.remainingDistance(), 2.0f, 1e-3f);
    EXPECT_TRUE(nav.hasPath());
  }
}

TEST_F(NavigationTest, NewDestinationAfterArrivalReportsTheNewDistanceAtOnce) {
  // The patrol loop picks the next way-point as soon as the remaining distance drops below
  // 0.5; a stale 0 right after setDestination would make it skip way-points.
  NavPath nav;
  glm::vec3 pos{-6, 0, 6};
  nav.setDestination(*mesh_, pos, {-6, 0, -6});
  for (int frame = 0; frame < 60 * 20 && nav.remainingDistance() > 0.0f; ++frame) {
    pos = nav.advance(pos, 3.5f, 1.0f / 60);
  }
  ASSERT_FLOAT_EQ(nav.remainingDistance(), 0.0f);
  nav.setDestination(*mesh_, pos, {-6, 0, 6});
  EXPECT_FALSE(nav.pathPending());
  // Read before any advance: the way back is 12 m, and it must show at once.
  EXPECT_NEAR(nav.remainingDistance(), 12.0f, 0.5f);
}

TEST_F(NavigationTest, StopDropsThePath) {
  NavPath nav;
  EXPECT_FALSE(nav.hasPath());
  EXPECT_EQ(nav.remainingDistance(), std::numeric_limits<float>::infinity());

  const glm::vec3 start{-6, 0, 6};
  nav.setDestination(*mesh_, start, {6, 0, 6});
  // Half a second at 3.5 m/s is up to 1.75 m, so the agent is clearly under way when it is
  // stopped.
  const glm::vec3 moved = nav.advance(start, 3.5f, 0.5f);
  ASSERT_GT(glm::distance(moved, start), 1.0f);
  nav.stop();
  EXPECT_FALSE(nav.hasPath());
  EXPECT_EQ(nav.remainingDistance(), std::numeric_limits<float>::infinity());
  EXPECT_EQ(nav.advance(moved, 3.5f, 0.5f), moved);
}

TEST(NavMeshBuilder, RampMakesThePlatformReachableOnlyWhenGentleEnough) {
  // A 1.5 m platform with a 20 degree ramp built from a rotated box.
  constexpr float kAngle = glm::radians(20.0f);
  // The up direction turned by the ramp's angle, about (-0.34, 0.94, 0).
  const glm::vec3 normal{-std::sin(kAngle), std::cos(kAngle), 0};
  // The middle of the ramp's upper face, at half the platform's height. The slope rises 0.75 m
  // over 2.06 m, so from x = 1.94 it reaches 1.5 m exactly at the platform's edge, x = 4.
  const glm::vec3 rampTopMiddle{4.0f - 0.75f / std::tan(kAngle), 0.75f, 0};
  NavMeshBuilder builder;
  builder.addBox({0, -0.5f, 0}, {10, 0.5f, 10}, kNoRotation);
  builder.addBox({6, 0.75f, 0}, {2, 0.75f, 2}, kNoRotation);
  // The centre is lowered by the half thickness along the normal, so that the upper face and not
  // the box's middle meets the edge. Half the slope is 2.19 m, so a half length of 2.5 overlaps
  // floor and platform.
  builder.addBox(rampTopMiddle - 0.1f * normal, {2.5f, 0.1f, 1.5f},
                 glm::angleAxis(kAngle, glm::vec3(0, 0, 1)));

  const glm::vec3 start{-6, 0, 0}, top{6.5f, 1.5f, 0};
  struct Case {
    float maxSlope;
    bool reachesTop;
  };
  // The 20 degree ramp lies between the two limits. One builder serves both builds, so build must
  // leave its geometry in place.
  for (const Case c : {Case{45, true}, Case{15, false}}) {
    SCOPED_TRACE(testing::Message() << "max slope " << c.maxSlope);
    NavBuildSettings settings;
    settings.agentMaxSlope = c.maxSlope;
    const auto built = builder.build(settings);
    ASSERT_TRUE(built);
    const auto path = (*built)->findPath(start, top);
    ASSERT_FALSE(path.empty());
    // An unreachable top still gives a partial path, so the test looks at where the path ends.
    EXPECT_EQ(glm::distance(path.back(), top) < 0.3f, c.reachesTop);
  }
}

TEST(NavMeshBuilder, TrianglesOfEitherWindingAreWalkable) {
  const std::vector<glm::vec3> quad{{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
  // The second list reverses each triangle. By the right-hand rule the first faces down and the
  // second up.
  for (const std::vector<uint32_t>& indices :
       {std::vector<uint32_t>{0, 1, 2, 0, 2, 3}, std::vector<uint32_t>{0, 2, 1, 0, 3, 2}}) {
    NavMeshBuilder builder;
    builder.addTriangles(quad, indices);
    const auto built = builder.build();
    ASSERT_TRUE(built);
    const auto path = (*built)->findPath({-3, 0, -3}, {3, 0, 3});
    ASSERT_EQ(path.size(), 2u) << "open floor: a straight line";
    EXPECT_NEAR(glm::distance(path.back(), glm::vec3(3, 0, 3)), 0.0f, 0.3f);
  }
}

TEST(NavMeshBuilder, NothingWalkableGivesNoMeshAndSaysWhy) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*fill)(NavMeshBuilder&);
    NavBuildSettings settings;
    const char* reason;
  };
  const Case cases[] = {
      {"empty", [](NavMeshBuilder&) {}, {}, "no geometry"},
      {"thin wall only",
       [](NavMeshBuilder& b) {
         // The wall's top is just 0.4 m wide and must not count as floor.
         b.addBox({0, 1, 0}, {0.2f, 1, 5}, kNoRotation);
       },
       {},
       "nothing is walkable"},
      {"too steep",
       [](NavMeshBuilder& b) {
         // Climbs 8 m over 4 m, about 63 degrees.
         b.addTriangles({{0, 0, 0}, {4, 8, 0}, {4, 8, 4}, {0, 0, 4}}, {0, 1, 2, 0, 2, 3});
       },
       {},
       "nothing is walkable"},
      {"bad cell size",
       [](NavMeshBuilder& b) {
         // A good floor, so the settings alone are to blame.
         b.addBox({0, -0.5f, 0}, {10, 0.5f, 10}, kNoRotation);
       },
       NavBuildSettings{.cellSize = 0}, "cellSize"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NavMeshBuilder builder;
    c.fill(builder);
    const auto built = builder.build(c.settings);
    ASSERT_FALSE(built);
    // The reason need only occur somewhere in the message.
    EXPECT_NE(built.error().find(c.reason), std::string::npos) << built.error();
  }
}

TEST(NavMeshBuilder, IndicesOutsideTheVerticesAreSkipped) {
  NavMeshBuilder builder;
  // Index 7 is past the last vertex, 2. The sole triangle is dropped, which leaves the builder
  // empty.
  builder.addTriangles({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}}, {0, 1, 7});
  EXPECT_TRUE(builder.empty());
}

}  // namespace
}  // namespace ft
