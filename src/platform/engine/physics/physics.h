#pragma once
// The physics service of a World: steps the physics world in fixed game-time steps,
// keeps bodies and objects in step, delivers trigger and collision enters to the
// components on the objects involved, and answers raycasts and overlap queries.

#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/core/world_service.h"

namespace ft {

class Collider;
class GameObject;
class PhysicsWorld;

struct Collision {
  Collider* collider = nullptr;  // the other collider
  GameObject* gameObject = nullptr;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
};

struct RaycastHit {
  Collider* collider = nullptr;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;
  GameObject& object() const;
  // The root object of the hit collider's hierarchy.
  GameObject& root() const;
};

namespace layers {
constexpr int Default = 0;
constexpr int TransparentFX = 1;
constexpr int IgnoreRaycast = 2;
constexpr int Water = 4;
constexpr int UI = 5;
constexpr int Player = 8;
constexpr int Enemy = 9;
constexpr int Ragdoll = 10;
constexpr int Pickup = 11;
constexpr uint32_t mask(int layer) { return 1u << layer; }
constexpr uint32_t kDefaultRaycastLayers = ~mask(IgnoreRaycast);
}  // namespace layers

class Physics : public WorldService {
 public:
  explicit Physics(World& world);
  ~Physics() override;

  std::optional<RaycastHit> raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                    uint32_t layerMask = layers::kDefaultRaycastLayers) const;
  std::vector<Collider*> overlapSphere(glm::vec3 center, float radius,
                                       uint32_t layerMask = layers::kDefaultRaycastLayers) const;
  PhysicsWorld& bodies();

  void fixedStep(float dt) override;

 private:
  std::unique_ptr<PhysicsWorld> world_;
};

}  // namespace ft
