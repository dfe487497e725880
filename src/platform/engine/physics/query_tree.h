// The bodies as ray queries see them: a compact bounding-volume tree kept beside Bullet's
// broadphase, with each body's pose, shape and filter inline so that a ray reads a few
// contiguous arrays instead of chasing Bullet's scattered nodes and bodies. PhysicsWorld keeps
// it current (add, remove, move); the next query refits the boxes above what moved. A body that
// comes waits in a short list beside the tree and one that goes leaves a hole, so the frame a
// body comes or goes in pays no build; the tree is built anew once bodies moved far or enough
// came and went.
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
  size_t size() const { return items_.size() - holes_; }

  // Nearest hit along the unit ray up to maxDistance; equal distances go to the smaller id.
  // A body the ray starts inside is not hit.
  std::optional<BodyHit> raycast(glm::vec3 origin, glm::vec3 dir, float maxDistance,
                                 uint32_t layerMask, bool hitTriggers);
  // Into `users` (replaced): the bodies whose bounds touch the box. Every body a ray lying
  // inside the box could hit is among them (bounds are a little wide), in no set order.
  void touchingBounds(glm::vec3 lo, glm::vec3 hi, uint32_t layerMask, bool hitTriggers,
                      std::vector<uint64_t>& users);

 private:
  // What a ray reads of a body, packed (rays are bound by memory, not arithmetic); the rest
  // of it lies apart in `cold_`, at the same index.
  struct Item {
    glm::vec3 lo{0.0f};  // the shape's bounds, a little wide
    uint32_t layerBit = 0;
    glm::vec3 hi{0.0f};
    BodyId id = kNoBody;
    glm::vec3 origin{0.0f};
    ShapeKind kind = ShapeKind::Box;
    bool trigger = false;
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 size{0.0f};  // box: half extents; sphere: radius; capsule: radius, half segment
  };
  static constexpr Slot kHole = ~0u;  // the place of a body that left the tree since its build
  struct Cold {
    Slot slot = kHole;
    QueryBody body;
  };
  // A child of a node: an inner node (count 0), or a leaf of `count` items from `index`.
  struct Child {
    uint32_t index = 0;
    uint32_t count = 0;
  };
  // Both children's boxes sit in their parent, so a ray reads one cache line per node.
  struct alignas(64) Node {
    glm::vec3 lo[2]{glm::vec3(0.0f), glm::vec3(0.0f)};
    glm::vec3 hi[2]{glm::vec3(0.0f), glm::vec3(0.0f)};
    Child child[2];
  };
  // Where a child's box is kept: side `slot % 2` of node `slot / 2`, or kRootSlot.
  using SlotRef = uint32_t;
  static constexpr SlotRef kRootSlot = ~0u;

  void prepare();
  void rebuild();
  Child build(uint32_t begin, uint32_t end, SlotRef at, size_t depth, glm::vec3& lo, glm::vec3& hi);
  void refit();
  void boxOf(SlotRef at, glm::vec3*& lo, glm::vec3*& hi);
  size_t flagOf(SlotRef at) const { return at == kRootSlot ? nodes_.size() * 2 : at; }

  // The tree's bodies (holes among them) in [0, built_), those added since its build after.
  std::vector<Item> items_;
  std::vector<Cold> cold_;
  uint32_t built_ = 0;
  size_t holes_ = 0;
  std::vector<Item> spareItems_;  // kept for the next build
  std::vector<Cold> spareCold_;
  std::vector<uint32_t> order_;  // scratch of the build
  std::vector<uint32_t> where_;  // slot -> index in items_
  std::vector<Slot> freeSlots_;
  std::vector<Node> nodes_;
  Child root_;
  glm::vec3 rootLo_{0.0f}, rootHi_{0.0f};
  std::vector<SlotRef> parentOf_;  // per node: where its box is kept
  std::vector<SlotRef> leafOf_;    // per item: where its leaf's box is kept
  std::vector<uint8_t> dirty_;     // per slot (flagOf): a leaf whose bodies moved
  std::vector<SlotRef> dirtyLeaves_;
  size_t moves_ = 0;  // of the tree's bodies, since its build
};

}  // namespace ft
