// Raycasts and sphere overlaps of PhysicsWorld: Bullet's broadphase trees give the candidate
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

// Nearest-first walk of Bullet's broadphase trees that skips every box beyond the nearest hit
// found so far; Bullet's own ray walk visits every box along the whole ray.
class RayWalk {
 public:
  RayWalk(glm::vec3 origin, glm::vec3 dir, float maxDistance, uint32_t layerMask, bool hitTriggers,
          std::vector<std::pair<const btDbvtNode*, float>>& stack)
      : origin_(origin),
        dir_(dir),
        layerMask_(layerMask),
        hitTriggers_(hitTriggers),
        best_(maxDistance),
        stack_(stack) {
    for (int i = 0; i < 3; ++i) {
      // A large finite inverse keeps 0 * inverse at 0 for rays along a box face.
      inverse_[i] = dir[i] == 0.0f ? 1.0e30f : 1.0f / dir[i];
    }
  }

  void walk(const btDbvtNode* root) {
    if (!root) return;
    stack_.clear();
    float t = 0.0f;
    if (enters(root->volume, t)) stack_.emplace_back(root, t);
    while (!stack_.empty()) {
      const auto [node, entry] = stack_.back();
      stack_.pop_back();
      if (entry > best_) continue;
      if (node->isleaf()) {
        visit(*static_cast<const btDbvtProxy*>(node->data));
        continue;
      }
      float t0 = 0.0f, t1 = 0.0f;
      const bool in0 = enters(node->childs[0]->volume, t0);
      const bool in1 = enters(node->childs[1]->volume, t1);
      // The nearer child goes on top so it is searched first.
      if (in0 && in1) {
        const bool firstNearer = t0 <= t1;
        stack_.emplace_back(node->childs[firstNearer ? 1 : 0], firstNearer ? t1 : t0);
        stack_.emplace_back(node->childs[firstNearer ? 0 : 1], firstNearer ? t0 : t1);
      } else if (in0) {
        stack_.emplace_back(node->childs[0], t0);
      } else if (in1) {
        stack_.emplace_back(node->childs[1], t1);
      }
    }
  }

  const PhysicsBody* body() const { return hitBody_; }
  float distance() const { return best_; }
  glm::vec3 normal() const { return hitNormal_; }

 private:
  bool enters(const btDbvtVolume& box, float& entry) const {
    float near = 0.0f;
    float far = best_;
    for (int i = 0; i < 3; ++i) {
      float t0 = (box.Mins()[i] - origin_[i]) * inverse_[i];
      float t1 = (box.Maxs()[i] - origin_[i]) * inverse_[i];
      if (t0 > t1) std::swap(t0, t1);
      near = std::max(near, t0);
      far = std::min(far, t1);
    }
    entry = near;
    return near <= far;
  }

  void visit(const btBroadphaseProxy& proxy) {
    const PhysicsBody& body = bodyOf(static_cast<const btCollisionObject*>(proxy.m_clientObject));
    if (!passes(body, layerMask_, hitTriggers_)) return;
    const btTransform& t = body.rigid->getWorldTransform();
    const glm::quat rotation = toGlm(t.getRotation());
    const glm::quat inverse = glm::conjugate(rotation);
    const glm::vec3 localOrigin = inverse * (origin_ - toGlm(t.getOrigin()));
    const auto hit = shapes::rayShape(body.shape, localOrigin, inverse * dir_, best_);
    if (!hit) return;
    // Equal distances go to the smaller id, whatever the order of the walk.
    if (hitBody_ && hit->distance == best_ && body.id > hitBody_->id) return;
    best_ = hit->distance;
    hitBody_ = &body;
    hitNormal_ = rotation * hit->normal;
  }

  glm::vec3 origin_;
  glm::vec3 dir_;
  glm::vec3 inverse_{0.0f};
  uint32_t layerMask_;
  bool hitTriggers_;
  float best_;
  const PhysicsBody* hitBody_ = nullptr;
  glm::vec3 hitNormal_{0.0f};
  std::vector<std::pair<const btDbvtNode*, float>>& stack_;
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

std::optional<BodyHit> PhysicsWorld::raycast(glm::vec3 origin, glm::vec3 direction,
                                             float maxDistance, uint32_t layerMask,
                                             bool hitTriggers) const {
  const float length = glm::length(direction);
  if (!(length > 1.0e-8f) || !std::isfinite(length) || !(maxDistance >= 0.0f)) {
    return std::nullopt;
  }
  const glm::vec3 dir = direction / length;
  RayWalk ray(origin, dir, std::min(maxDistance, kMaxRayDistance), layerMask, hitTriggers,
              impl_->rayStack);
  for (const btDbvt& tree : impl_->broadphase.m_sets) ray.walk(tree.m_root);
  if (!ray.body()) return std::nullopt;

  BodyHit hit;
  hit.body = ray.body()->id;
  hit.user = ray.body()->user;
  hit.distance = ray.distance();
  hit.point = origin + dir * ray.distance();
  hit.normal = ray.normal();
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
