// The world's raycast against a brute-force reference (every body, its exact shape test) over
// randomized scenes that move, come and go, change layer or trigger, and fall under gravity:
// the same body, distance, point and normal, and the same miss; and the bounds query over the
// ray's box holds every body the ray meets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <vector>

#include "platform/engine/physics/physics_world.h"
#include "platform/engine/physics/shape_queries.h"

namespace ft {
namespace {

// Distances, points and normals agree to this, and to a hundred-thousandth of the distance.
constexpr float kTolerance = 1.0e-3f;
float tolerance(float distance) { return kTolerance + 1.0e-5f * distance; }

struct Tracked {
  BodyDesc desc;
  bool enabled = true;
};

struct ReferenceHit {
  BodyId body = kNoBody;
  float distance = 0.0f;
  glm::vec3 normal{0.0f};
};

class Scene {
 public:
  explicit Scene(unsigned seed) : rng_(seed) {}

  float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  bool chance(float p) { return uniform(0.0f, 1.0f) < p; }
  glm::vec3 point(float spread) {
    return {uniform(-spread, spread), uniform(0.0f, 0.3f * spread), uniform(-spread, spread)};
  }
  glm::quat rotation() {
    if (chance(0.3f)) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    const glm::vec3 axis{uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)};
    if (glm::length(axis) < 1e-3f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    return glm::angleAxis(uniform(-3.1f, 3.1f), glm::normalize(axis));
  }

  BodyDesc randomBody(float spread, float dynamicShare) {
    BodyDesc d;
    d.shape.kind = static_cast<ShapeKind>(pick(3));
    d.shape.halfExtents = {uniform(0.05f, 1.5f), uniform(0.05f, 1.5f), uniform(0.05f, 1.5f)};
    d.shape.radius = uniform(0.05f, 0.8f);
    d.shape.height = uniform(0.1f, 2.5f);
    if (chance(0.3f)) d.shape.center = {uniform(-0.5f, 0.5f), uniform(-1, 1), uniform(-0.5f, 0.5f)};
    if (chance(0.3f)) d.scale = {uniform(0.3f, 2.0f), uniform(0.3f, 2.0f), uniform(0.3f, 2.0f)};
    d.kind = chance(dynamicShare) ? BodyKind::Dynamic
             : chance(0.2f)       ? BodyKind::Kinematic
                                  : BodyKind::Static;
    d.trigger = chance(0.15f);
    d.layer = chance(0.1f) ? layers::kIgnoreRaycast : pick(12);
    d.position = point(spread);
    d.rotation = rotation();
    d.user = static_cast<uint64_t>(pick(1 << 20));
    return d;
  }

  std::mt19937 rng_;
};

// Every body the ray may hit, tested exactly; the nearest, the smaller id on a tie.
std::vector<ReferenceHit> referenceHits(const PhysicsWorld& world,
                                        const std::map<BodyId, Tracked>& bodies, glm::vec3 origin,
                                        glm::vec3 direction, float maxDistance, uint32_t mask,
                                        bool hitTriggers) {
  std::vector<ReferenceHit> hits;
  const glm::vec3 dir = direction / glm::length(direction);  // as the world makes it unit
  const float reach = std::min(maxDistance, PhysicsWorld::kMaxRayDistance);
  for (const auto& [id, t] : bodies) {
    if (!t.enabled || !(mask & layerBit(t.desc.layer)) || (t.desc.trigger && !hitTriggers))
      continue;
    const shapes::ScaledShape shape = shapes::scaleShape(t.desc.shape, t.desc.scale);
    const auto [position, rotation] = world.pose(id);
    const glm::vec3 centre = position + rotation * shape.offset;
    const glm::quat inverse = glm::conjugate(rotation);
    const auto local = shapes::rayShape(shape, inverse * (origin - centre), inverse * dir, reach);
    if (local) hits.push_back({id, local->distance, rotation * local->normal});
  }
  return hits;
}

// The world's answer must be the reference's nearest; where rounding could decide between
// two bodies within the tolerance (or a hit at the very end of the ray), either is accepted.
void expectSameAsReference(const PhysicsWorld& world, const std::map<BodyId, Tracked>& bodies,
                           glm::vec3 origin, glm::vec3 direction, float maxDistance, uint32_t mask,
                           bool hitTriggers, int& hitsSeen) {
  const std::vector<ReferenceHit> all =
      referenceHits(world, bodies, origin, direction, maxDistance, mask, hitTriggers);
  const ReferenceHit* best = nullptr;
  for (const ReferenceHit& h : all)
    if (!best || h.distance < best->distance ||
        (h.distance == best->distance && h.body < best->body))
      best = &h;
  const auto hit = world.raycast(origin, direction, maxDistance, mask, hitTriggers);
  const float reach = std::min(maxDistance, PhysicsWorld::kMaxRayDistance);
  if (reach < 1.0e3f) {
    const glm::vec3 end = origin + direction / glm::length(direction) * reach;
    std::vector<uint64_t> users;
    world.touchingBounds(glm::min(origin, end), glm::max(origin, end), mask, hitTriggers, users);
    for (const ReferenceHit& h : all) {
      if (h.distance < reach - tolerance(reach)) {
        EXPECT_NE(std::find(users.begin(), users.end(), bodies.at(h.body).desc.user), users.end())
            << "body " << h.body << " is met by the ray but not in its box's bounds query";
      }
    }
  }
  if (!best) {
    EXPECT_FALSE(hit) << "the world hit body " << hit->body << " at " << hit->distance;
    return;
  }
  if (!hit) {
    EXPECT_GT(best->distance, reach - tolerance(reach)) << "missed body " << best->body;
    return;
  }
  ++hitsSeen;
  const glm::vec3 dir = direction / glm::length(direction);
  if (hit->body != best->body) {
    const ReferenceHit* same = nullptr;
    for (const ReferenceHit& h : all)
      if (h.body == hit->body) same = &h;
    ASSERT_TRUE(same) << "the world hit body " << hit->body << ", which the ray does not meet";
    EXPECT_NEAR(same->distance, best->distance, tolerance(best->distance))
        << "body " << hit->body << " instead of the nearer " << best->body;
    return;
  }
  const float near = tolerance(best->distance);
  EXPECT_NEAR(hit->distance, best->distance, near);
  EXPECT_LT(glm::distance(hit->point, origin + dir * best->distance), near);
  EXPECT_LT(glm::distance(hit->normal, best->normal), near);
  EXPECT_EQ(hit->user, bodies.at(hit->body).desc.user);
}

struct SceneCase {
  const char* name;
  unsigned seed;
  int bodies;
  float spread;        // half width of the scene, metres
  float dynamicShare;  // of the bodies, falling onto the ground
  int rounds;          // of changes, each followed by rays
  int churn = 0;       // bodies that come and as many that go each round, besides the rest
};

class RaycastReference : public ::testing::TestWithParam<SceneCase> {};

TEST_P(RaycastReference, NearestHitIsTheBruteForceOne) {
  const SceneCase& c = GetParam();
  Scene scene(c.seed);
  PhysicsWorld world;
  std::map<BodyId, Tracked> bodies;
  BodyDesc ground;
  ground.shape.halfExtents = {c.spread * 2.0f, 0.5f, c.spread * 2.0f};
  ground.position = {0.0f, -0.5f, 0.0f};
  bodies[world.add(ground)] = {ground, true};
  for (int i = 0; i < c.bodies; ++i) {
    const BodyDesc d = scene.randomBody(c.spread, c.dynamicShare);
    bodies[world.add(d)] = {d, true};
  }

  int rays = 0, hits = 0;
  for (int round = 0; round < c.rounds; ++round) {
    // Change the scene: bodies move every round (the tree follows them in place); now and
    // then bodies come, go, are switched off or on, or change layer, trigger or scale (the
    // tree is built anew).
    std::vector<BodyId> ids;
    for (const auto& [id, t] : bodies) ids.push_back(id);
    auto any = [&] { return ids[static_cast<size_t>(scene.pick(static_cast<int>(ids.size())))]; };
    const int moves = scene.pick(std::max(2, c.bodies / 2));
    for (int k = 0; k < moves; ++k) {
      // Small steps like a running crowd, now and then a jump across the scene.
      const BodyId id = any();
      const auto [position, rotation] = world.pose(id);
      const glm::vec3 to =
          scene.chance(0.1f)
              ? scene.point(c.spread)
              : position + glm::vec3(scene.uniform(-0.1f, 0.1f), 0.0f, scene.uniform(-0.1f, 0.1f));
      world.setPose(id, to, scene.chance(0.5f) ? rotation : scene.rotation());
    }
    const int changes = scene.chance(0.25f) ? 1 + scene.pick(4) : 0;
    for (int k = 0; k < changes; ++k) {
      const BodyId id = any();
      Tracked& t = bodies.at(id);
      switch (scene.pick(4)) {
        case 0:
          t.enabled = !t.enabled;
          world.setEnabled(id, t.enabled);
          break;
        case 1:
          t.desc.layer = scene.pick(12);
          world.setLayer(id, t.desc.layer);
          break;
        case 2:
          t.desc.trigger = !t.desc.trigger;
          world.setTrigger(id, t.desc.trigger);
          break;
        default:
          t.desc.scale = {scene.uniform(0.3f, 2.0f), scene.uniform(0.3f, 2.0f),
                          scene.uniform(0.3f, 2.0f)};
          world.setScale(id, t.desc.scale);
          break;
      }
    }
    if (scene.chance(0.1f)) {
      const BodyDesc d = scene.randomBody(c.spread, c.dynamicShare);
      bodies[world.add(d)] = {d, true};
    }
    if (scene.chance(0.1f) && bodies.size() > 2) {
      const BodyId id = ids[static_cast<size_t>(1 + scene.pick(static_cast<int>(ids.size()) - 1))];
      world.remove(id);
      bodies.erase(id);
    }
    // Some of those that go came a moment ago, others have been in the tree since its build.
    for (int k = 0; k < c.churn; ++k) {
      const BodyDesc d = scene.randomBody(c.spread, c.dynamicShare);
      bodies[world.add(d)] = {d, true};
      if (bodies.size() <= 2) continue;
      auto it = std::next(bodies.begin(), 1 + scene.pick(static_cast<int>(bodies.size()) - 1));
      world.remove(it->first);
      bodies.erase(it);
    }
    if (scene.chance(0.5f)) world.step(PhysicsWorld::kFixedStep);

    ids.clear();
    for (const auto& [id, t] : bodies) ids.push_back(id);
    for (int r = 0; r < 20; ++r, ++rays) {
      // Half the rays aim at a body (often through others), the rest anywhere.
      const glm::vec3 origin =
          scene.chance(0.1f) ? scene.point(c.spread * 3.0f) : scene.point(c.spread);
      glm::vec3 direction{scene.uniform(-1, 1), scene.uniform(-1, 1), scene.uniform(-1, 1)};
      if (scene.chance(0.5f)) {
        const BodyId target = ids[static_cast<size_t>(scene.pick(static_cast<int>(ids.size())))];
        direction = world.pose(target).first - origin;
      }
      if (glm::length(direction) < 1e-3f) continue;
      const float maxDistance = scene.chance(0.2f)   ? INFINITY
                                : scene.chance(0.1f) ? 0.0f
                                                     : scene.uniform(0.1f, 4.0f * c.spread);
      const uint32_t mask = scene.chance(0.4f)   ? kDefaultRaycastLayers
                            : scene.chance(0.3f) ? kAllLayers
                                                 : static_cast<uint32_t>(scene.rng_());
      const bool hitTriggers = scene.chance(0.3f);
      SCOPED_TRACE(testing::Message() << "round " << round << ", ray " << r);
      expectSameAsReference(world, bodies, origin, direction, maxDistance, mask, hitTriggers, hits);
      if (HasFatalFailure()) return;
    }
  }
  // The scenes are meant to be hit and missed alike; a case that only misses tests nothing.
  EXPECT_GT(hits, rays / 20);
  EXPECT_LT(hits, rays * 9 / 10);
}

// Bodies that coincide exactly are hit at the same distance: the smaller id wins, wherever
// the tree happens to hold them (stacks made in mixed order, among others that move).
TEST(RaycastReferenceTies, EqualDistancesGoToTheSmallerId) {
  Scene scene(11u);
  PhysicsWorld world;
  std::vector<std::vector<BodyId>> stacks(12);
  for (int round = 0; round < 4; ++round)
    for (size_t i = 0; i < stacks.size(); ++i) {
      const size_t s = (i * 5 + static_cast<size_t>(round)) % stacks.size();
      BodyDesc d;
      d.shape.kind = static_cast<ShapeKind>(s % 3);
      d.position = {static_cast<float>(s) * 3.0f, 50.0f, 0.0f};  // above the others
      stacks[s].push_back(world.add(d));
      world.add(scene.randomBody(20.0f, 0.0f));
    }
  for (int move = 0; move < 3; ++move) {
    for (size_t s = 0; s < stacks.size(); ++s) {
      const glm::vec3 at = world.pose(stacks[s].front()).first;
      const auto hit = world.raycast(at + glm::vec3(0.0f, 0.0f, -5.0f), {0.0f, 0.0f, 1.0f}, 10.0f,
                                     kAllLayers, true);
      ASSERT_TRUE(hit) << "stack " << s;
      EXPECT_EQ(hit->body, *std::min_element(stacks[s].begin(), stacks[s].end())) << "stack " << s;
    }
    // The stacks move as one, which refits the tree around them.
    for (size_t s = 0; s < stacks.size(); ++s)
      for (BodyId id : stacks[s])
        world.setPose(id, {static_cast<float>(s) * 3.0f, 50.0f, static_cast<float>(move + 1)},
                      glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  }
}

// Sparse to crowded, static to falling: the crowd cases move hundreds of bodies a round, so
// the query tree is refitted and rebuilt many times over. The churn cases have bodies come
// and go every round, so queries meet bodies waiting beside the tree and holes left in it.
const SceneCase kScenes[] = {
    {"empty_but_ground", 1u, 0, 10.0f, 0.0f, 40}, {"few_bodies", 2u, 5, 10.0f, 0.2f, 120},
    {"sparse_static", 3u, 60, 40.0f, 0.0f, 120},  {"crowd", 4u, 300, 8.0f, 0.0f, 120},
    {"crowd_falling", 5u, 200, 8.0f, 0.4f, 120},  {"dense_mixed", 6u, 400, 5.0f, 0.2f, 80},
    {"wide_mixed", 7u, 250, 60.0f, 0.3f, 80},     {"churn_few", 8u, 12, 6.0f, 0.2f, 120, 2},
    {"churn_crowd", 9u, 150, 8.0f, 0.1f, 120, 3},
};

INSTANTIATE_TEST_SUITE_P(Scenes, RaycastReference, ::testing::ValuesIn(kScenes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ft
