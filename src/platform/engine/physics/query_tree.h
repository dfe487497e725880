// The bodies as ray queries see them: a compact bounding-volume tree kept beside Bullet's
// broadphase, with each body's pose, shape and filter inline so that a ray reads a few
// contiguous arrays instead of chasing Bullet's scattered nodes and bodies. PhysicsWorld keeps
// it current (add, remove, move); the next query refits the boxes above what moved, or builds
// the tree anew after bodies came or went or moved far.
#pragma once

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <optional>
#include <vector>

#include "platform/engine/physics/physics_world.h"
#include "platform/engine/physics/shape_queries.h"

namespace ft {

// One body: its pose as the world holds it (the shape's centre and rotation) and its shape.
struct QueryBody {
  BodyId id = kNoBody;
  uint64_t user = 0;
  int layer = layers::kDefault;
  bool trigger = false;
  glm::vec3 origin{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  shapes::ScaledShape shape;
};

class QueryTree {
 public:
  using Slot = uint32_t;  // stable while the body is in the tree, whatever the rebuilds do

  Slot add(const QueryBody& body);
  void remove(Slot slot);
  void update(Slot slot, const QueryBody& body);  // pose, shape or filter changed
  size_t size() const { return items_.size(); }

  // Nearest hit along the unit ray up to maxDistance; equal distances go to the smaller id.
  // A body the ray starts inside is not hit.
  std::optional<BodyHit> raycast(glm::vec3 origin, glm::vec3 dir, float maxDistance,
                                 uint32_t layerMask, bool hitTriggers);

 private:
  struct Item {
    glm::vec3 lo{0.0f};  // the shape's bounds, a little wide
    uint32_t layerBit = 0;
    glm::vec3 hi{0.0f};
    Slot slot = 0;
    QueryBody body;
  };
  // Preorder: an internal node's left child is the next node, its right child `first`.
  // A leaf holds `count` items from `first`.
  struct Node {
    glm::vec3 lo{0.0f};
    uint32_t first = 0;
    glm::vec3 hi{0.0f};
    uint32_t count = 0;  // 0 for an internal node
  };

  static constexpr uint32_t kNone = ~0u;

  void prepare();
  void rebuild();
  uint32_t build(uint32_t begin, uint32_t end, uint32_t parent, size_t depth);
  void refit();

  std::vector<Item> items_;
  std::vector<uint32_t> where_;  // slot -> index in items_
  std::vector<Slot> freeSlots_;
  std::vector<Node> nodes_;
  std::vector<uint32_t> parents_;  // per node
  std::vector<uint32_t> leafOf_;   // per item: the leaf that holds it
  std::vector<uint8_t> dirty_;     // per node: a leaf whose bodies moved since the last query
  std::vector<uint32_t> dirtyLeaves_;
  bool structureChanged_ = true;
  size_t moves_ = 0;  // since the last build
};

}  // namespace ft
