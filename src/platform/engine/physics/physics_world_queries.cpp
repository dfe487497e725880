// Raycasts and sphere overlaps of PhysicsWorld: the query tree (rays) or Bullet's broadphase
// (spheres) gives the candidate bodies, the exact tests of shape_queries decide.
#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "platform/engine/physics/physics_world.h"
#include "platform/engine/physics/physics_world_impl.h"

namespace ft {
namespace {

bool passes(const PhysicsBody& body, uint32_t layerMask, bool hitTriggers) {
  return (layerMask & layerBit(body.layer)) != 0 && (hitTriggers || !body.trigger);
}

struct SphereCollector final : btBroadphaseAabbCallback {
  glm::vec3 center{0.0f};
  float radius = 0.0f;
  uint32_t layerMask = 0;
  bool hitTriggers = false;
  std::vector<BodyId> found;

  // Runs for each proxy whose broadphase box meets the query box. Matches are gathered in `found`;
  // the return value is true whether or not the body matched.
  bool process(const btBroadphaseProxy* proxy) override {
    const PhysicsBody& body = bodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (!passes(body, layerMask, hitTriggers)) return true;
    const btTransform& t = body.rigid->getWorldTransform();
    // The conjugate inverts only a unit rotation. In the body's frame the shape is centred and
    // axis-aligned, and the radius carries over unchanged because the transform has no scale.
    const glm::quat inverse = glm::conjugate(toGlm(t.getRotation()));
    if (shapes::sphereOverlapsShape(body.shape, inverse * (center - toGlm(t.getOrigin())),
                                    radius)) {
      found.push_back(body.id);
    }
    return true;
  }
};

}  // namespace

std::optional<BodyHit> PhysicsWorld::raycast(glm::vec3 origin, glm::vec3 direction,
                                             float maxDistance, uint32_t layerMask,
                                             bool hitTriggers) const {
  const float length = glm::length(direction);
  // The negated comparisons also turn away NaN. A maximum distance of zero or infinity passes;
  // infinity is cut to kMaxRayDistance below.
  if (!(length > 1.0e-8f) || !std::isfinite(length) || !(maxDistance >= 0.0f)) {
    return std::nullopt;
  }
  // With a unit direction, distances are in world units: direction (0, 0, 5) and a hit at 3 give a
  // point 3 units away, not 15.
  const glm::vec3 dir = direction / length;
  auto hit = impl_->queries.raycast(origin, dir, std::min(maxDistance, kMaxRayDistance), layerMask,
                                    hitTriggers);
  if (!hit) return std::nullopt;
  // The tree fills in body, user, distance and normal but leaves the point to be set here.
  hit->point = origin + dir * hit->distance;
  return hit;
}

// Compares padded bounds only, so a body may be listed though its shape does not touch the box.
// Although const, this may refit or rebuild the tree first.
void PhysicsWorld::touchingBounds(glm::vec3 lo, glm::vec3 hi, uint32_t layerMask, bool hitTriggers,
                                  std::vector<uint64_t>& users) const {
  impl_->queries.touchingBounds(lo, hi, layerMask, hitTriggers, users);
}

std::vector<BodyId> PhysicsWorld::overlapSphere(glm::vec3 center, float radius, uint32_t layerMask,
                                                bool hitTriggers) const {
  if (!(radius >= 0.0f) || !std::isfinite(radius)) return {};
  SphereCollector sphere;
  sphere.center = center;
  sphere.radius = radius;
  sphere.layerMask = layerMask;
  sphere.hitTriggers = hitTriggers;
  const btVector3 reach(radius, radius, radius);
  // The box reaches past the sphere at its corners (1.73 from the centre for radius 1), so the
  // exact test in process() still has to reject some candidates.
  impl_->broadphase.aabbTest(toBt(center) - reach, toBt(center) + reach, sphere);
  // Sorted by id so that the result does not depend on the order of the broadphase walk.
  std::sort(sphere.found.begin(), sphere.found.end());
  return std::move(sphere.found);
}

}  // namespace ft
