// Raycasts and sphere overlaps of PhysicsWorld: Bullet's broadphase tree finds the candidate
// bodies, the exact tests of shape_queries decide.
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

struct RayCollector final : btBroadphaseRayCallback {
  glm::vec3 origin{0.0f};
  glm::vec3 dir{0.0f};
  uint32_t layerMask = 0;
  bool hitTriggers = false;
  float best = 0.0f;  // shrinks as nearer hits are found
  const PhysicsBody* hitBody = nullptr;
  glm::vec3 hitNormal{0.0f};

  bool process(const btBroadphaseProxy* proxy) override {
    const PhysicsBody& body = bodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (!passes(body, layerMask, hitTriggers)) return true;
    const btTransform& t = body.rigid->getWorldTransform();
    const glm::quat rotation = toGlm(t.getRotation());
    const glm::quat inverse = glm::conjugate(rotation);
    const glm::vec3 localOrigin = inverse * (origin - toGlm(t.getOrigin()));
    const auto hit = shapes::rayShape(body.shape, localOrigin, inverse * dir, best);
    if (hit &&
        (!hitBody || hit->distance < best || (hit->distance == best && body.id < hitBody->id))) {
      best = hit->distance;
      hitBody = &body;
      hitNormal = rotation * hit->normal;
    }
    return true;
  }
};

struct SphereCollector final : btBroadphaseAabbCallback {
  glm::vec3 center{0.0f};
  float radius = 0.0f;
  uint32_t layerMask = 0;
  bool hitTriggers = false;
  std::vector<BodyId> found;

  bool process(const btBroadphaseProxy* proxy) override {
    const PhysicsBody& body = bodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (!passes(body, layerMask, hitTriggers)) return true;
    const btTransform& t = body.rigid->getWorldTransform();
    const glm::quat inverse = glm::conjugate(toGlm(t.getRotation()));
    if (shapes::sphereOverlapsShape(body.shape, inverse * (center - toGlm(t.getOrigin())),
                                    radius)) {
      found.push_back(body.id);
    }
    return true;
  }
};

}  // namespace

std::optional<RaycastHit> PhysicsWorld::raycast(glm::vec3 origin, glm::vec3 direction,
                                                float maxDistance, uint32_t layerMask,
                                                bool hitTriggers) const {
  const float length = glm::length(direction);
  if (!(length > 1.0e-8f) || !std::isfinite(length) || !(maxDistance >= 0.0f)) {
    return std::nullopt;
  }
  RayCollector ray;
  ray.origin = origin;
  ray.dir = direction / length;
  ray.layerMask = layerMask;
  ray.hitTriggers = hitTriggers;
  ray.best = std::min(maxDistance, kMaxRayDistance);
  for (int i = 0; i < 3; ++i) {
    const float d = ray.dir[i];
    ray.m_rayDirectionInverse[i] = d == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / d;
    ray.m_signs[i] = ray.m_rayDirectionInverse[i] < 0.0f;
  }
  ray.m_lambda_max = ray.best;
  const glm::vec3 end = origin + ray.dir * ray.best;
  impl_->broadphase.rayTest(toBt(origin), toBt(end), ray);
  if (!ray.hitBody) return std::nullopt;

  RaycastHit hit;
  hit.body = ray.hitBody->id;
  hit.user = ray.hitBody->user;
  hit.distance = ray.best;
  hit.point = origin + ray.dir * ray.best;
  hit.normal = ray.hitNormal;
  return hit;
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
  impl_->broadphase.aabbTest(toBt(center) - reach, toBt(center) + reach, sphere);
  std::sort(sphere.found.begin(), sphere.found.end());
  return std::move(sphere.found);
}

}  // namespace ft
