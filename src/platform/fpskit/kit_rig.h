#pragma once
// Lookups shared by the kit's components: which view camera, player and inventory a part
// of the player's rig belongs to, and raycasts that look through the player's own
// colliders. Called from the components' steps; nothing here is cached.

#include <cstdint>
#include <glm/glm.hpp>
#include <optional>

#include "platform/engine/core/handle.h"
#include "platform/engine/physics/physics.h"

namespace ft {

class FpsCamera;
class GameObject;
class Inventory;
class PlayerController;
class Component;
class World;

namespace kit {

// `part` is `object` or one of its descendants.
bool isWithin(const GameObject& part, const GameObject& object);

// The view camera of the rig that `part` belongs to: the FpsCamera whose own object, weapons
// root or player object holds `part`; failing that, the first one in the world (and `own`,
// when given, reads false).
FpsCamera* findViewCamera(World& world, const GameObject& part, bool* own = nullptr);

// The game's inventory for `part`: in its parents, else on the weapons root that `camera`
// names, else the first one in the world.
Inventory* findInventory(World& world, const GameObject& part, const FpsCamera* camera);

// The nearest hit of the layers in `mask`, skipping colliders inside `ignore`'s hierarchy
// (the ray goes on past them). `distance` of the result counts from `origin`.
std::optional<RaycastHit> raycastPast(const Physics& physics, glm::vec3 origin, glm::vec3 direction,
                                      float maxDistance, uint32_t mask, const GameObject* ignore);

// One component's view of its rig. Found once and kept while it lives: the lookups walk the
// world's objects, and weapons ask several times a frame. A stand-in (the world's first
// camera or inventory rather than the component's own) is not kept.
class RigCache {
 public:
  FpsCamera* camera(World& world, const GameObject& part);
  Inventory* inventory(World& world, const GameObject& part);

 private:
  Handle<FpsCamera> camera_;
  Handle<Component> inventory_;
};

}  // namespace kit
}  // namespace ft
