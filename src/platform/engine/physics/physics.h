#pragma once
// The physics service of a World: steps the physics world in fixed game-time steps,
// keeps bodies and objects in step, delivers trigger and collision enters to the
// components on the objects involved, and answers raycasts and overlap queries.

#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/engine/core/handle.h"
#include "platform/engine/core/signal.h"
#include "platform/engine/core/world_service.h"
#include "platform/engine/physics/physics_world.h"
#include "platform/engine/profile/cost_meter.h"

namespace ft {

class Collider;
class GameObject;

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

// The game's layers: the engine's fixed ones and those the content gives meaning.
namespace layers {
constexpr int Default = kDefault;
constexpr int TransparentFX = kTransparentFX;
constexpr int IgnoreRaycast = kIgnoreRaycast;
constexpr int Water = kWater;
constexpr int UI = kUI;
constexpr int Player = 8;
constexpr int Enemy = 9;
constexpr int Ragdoll = 10;
constexpr int Pickup = 11;
constexpr uint32_t mask(int layer) { return layerBit(layer); }
constexpr uint32_t kDefaultRaycastLayers = ft::kDefaultRaycastLayers;
}  // namespace layers

class Physics : public WorldService {
 public:
  explicit Physics(World& world);
  ~Physics() override;

  std::optional<RaycastHit> raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                    uint32_t layerMask = layers::kDefaultRaycastLayers) const;
  std::vector<Collider*> overlapSphere(glm::vec3 center, float radius,
                                       uint32_t layerMask = layers::kDefaultRaycastLayers) const;
  // Into `out` (replaced): the colliders a raycast lying wholly inside the box from `lo` to
  // `hi` could hit, and perhaps a few more. Lets a caller with many short rays in one place
  // skip them when nothing but itself is near.
  void collidersNear(glm::vec3 lo, glm::vec3 hi, std::vector<Collider*>& out,
                     uint32_t layerMask = layers::kDefaultRaycastLayers) const;
  PhysicsWorld& bodies() { return *world_; }

  void fixedStep(float dt) override;
  // From here on bodies go without waking what rests on them: nothing will fall any more.
  void worldEnding() override { ending_ = true; }
  // Bodies follow what moved this frame even when no step or query ran (a paused game).
  void endFrame() override { syncMovedBodies(); }
  // Delivers a trigger enter of `other` to the components of `receiver` as a contact would
  // (test drivers and the scenario runner's pickups).
  void sendTriggerEnter(GameObject& receiver, Collider& other);

  // The instances made ahead are gone, so are the bodies made ahead for their colliders.
  void heldInstancesDropped() override { world_->dropPreparedBodies(); }

  // Collider bookkeeping.
  uint32_t addBody(Collider& collider);
  // For a collider made ahead (held, not yet enabled): its body's Bullet side, made now.
  void prepareBody(const Collider& collider);
  void removeBody(uint32_t body);
  void markMoved(GameObject& object);
  Collider* colliderOf(uint32_t body) const;
  // Changes whenever a body is added or removed: lets callers keep what they found among
  // the colliders until the set changes.
  uint64_t bodiesVersion() const { return bodiesVersion_; }

  // Time in the physics step and in queries (raycasts, overlaps), when switched on.
  mutable CostMeter stepCost;
  mutable CostMeter queryCost;
  // Of those, bringing the bodies of moved colliders up to date (calls: colliders synced).
  mutable CostMeter syncCost;

 private:
  void syncMovedBodies() const;
  void writeBackDynamicBodies();
  void deliver(const Contact& contact);

  std::unique_ptr<PhysicsWorld> world_;
  Subscription moves_;
  mutable std::vector<Handle<Collider>> moved_;
  static constexpr size_t kNearReserve = 256;
  mutable std::vector<uint64_t> nearUsers_;  // kept for collidersNear
  std::vector<GameObject*> markStack_;
  static constexpr size_t kDeliveringReserve = 64;
  std::vector<Contact> delivering_;  // the step's new contacts, as deliver() goes through them
  std::vector<std::pair<uint32_t, Handle<Collider>>> dynamic_;
  std::unordered_map<uint32_t, Handle<Collider>> colliders_;
  bool writingBack_ = false;
  bool ending_ = false;
  uint64_t bodiesVersion_ = 1;
};

}  // namespace ft
