#include "platform/engine/physics/query_tree.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <glm/common.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vector_relational.hpp>

namespace ft {
namespace {

// Bodies per leaf. A leaf's items lie side by side (80 bytes each), so a few per leaf cost
// less than the nodes a deeper tree would add; measured best at four in a crowd.
constexpr uint32_t kLeafSize = 4;
// Moves are followed by refitting the boxes above the moved bodies; the tree's split stays as
// built, and grows worse as bodies wander, so it is built anew once there were this many
// moves per body (a few frames of a crowd running), at least kMinMovesPerBuild.
constexpr size_t kMovesPerBuild = 8;
constexpr size_t kMinMovesPerBuild = 256;
// Bodies that came since the build are tested one by one by every query, and those that went
// leave holes; the tree is built anew once they are more than an eighth of the bodies, at
// least kMinChangesPerBuild (a wave's arrival, a death, a crate pay no build in their frame).
constexpr size_t kChangesShare = 8;
constexpr size_t kMinChangesPerBuild = 16;
// Bounds are widened a little so that rounding never puts a shape's surface outside them.
constexpr float kBoundsPad = 0.02f;
constexpr float kRelativePad = 1.0e-5f;
constexpr size_t kMaxDepth = 64;

bool isFinite(glm::vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

float maxAbs(glm::vec3 v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }

// Half size of the shape's box in world axes.
glm::vec3 worldExtent(const QueryBody& b) {
  const shapes::ScaledShape& s = b.shape;
  switch (s.kind) {
    case ShapeKind::Box: {
      const glm::mat3 r = glm::mat3_cast(b.rotation);
      glm::vec3 e{0.0f};
      for (int column = 0; column < 3; ++column) e += glm::abs(r[column]) * s.halfExtents[column];
      return e;
    }
    case ShapeKind::Sphere:
      return glm::vec3(s.radius);
    case ShapeKind::Capsule:
      return glm::abs(b.rotation * glm::vec3(0.0f, s.halfSegment, 0.0f)) + glm::vec3(s.radius);
  }
  return glm::vec3(0.0f);
}

struct Ray {
  glm::vec3 origin;
  glm::vec3 dir;
  glm::vec3 inverse;

  Ray(glm::vec3 o, glm::vec3 d) : origin(o), dir(d) {
    for (int i = 0; i < 3; ++i) {
      // A large finite inverse keeps 0 * inverse at 0 for rays along a box face.
      inverse[i] = d[i] == 0.0f ? 1.0e30f : 1.0f / d[i];
    }
  }

  // Whether the ray meets the box between 0 and `far`, and where it enters.
  bool enters(glm::vec3 lo, glm::vec3 hi, float far, float& entry) const {
    float near = 0.0f;
    for (int i = 0; i < 3; ++i) {
      float t0 = (lo[i] - origin[i]) * inverse[i];
      float t1 = (hi[i] - origin[i]) * inverse[i];
      if (t0 > t1) std::swap(t0, t1);
      near = std::max(near, t0);
      far = std::min(far, t1);
    }
    entry = near;
    return near <= far;
  }
};

bool sameShape(const shapes::ScaledShape& a, const shapes::ScaledShape& b) {
  return a.kind == b.kind && a.halfExtents == b.halfExtents && a.radius == b.radius &&
         a.halfSegment == b.halfSegment;
}

}  // namespace

QueryTree::Slot QueryTree::add(const QueryBody& body) {
  Slot slot;
  if (freeSlots_.empty()) {
    slot = static_cast<Slot>(where_.size());
    where_.push_back(0);
  } else {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  }
  where_[slot] = static_cast<uint32_t>(items_.size());
  items_.emplace_back();
  cold_.emplace_back();
  cold_.back().slot = slot;
  update(slot, body);
  return slot;
}

void QueryTree::remove(Slot slot) {
  assert(slot < where_.size());
  const uint32_t index = where_[slot];
  freeSlots_.push_back(slot);
  if (index < built_) {
    // A hole in its leaf until the next build: never hit, its box left in the tree's boxes.
    items_[index].layerBit = 0;
    cold_[index] = Cold{};
    ++holes_;
    return;
  }
  if (index + 1 != items_.size()) {
    items_[index] = items_.back();
    cold_[index] = cold_.back();
    where_[cold_[index].slot] = index;
  }
  items_.pop_back();
  cold_.pop_back();
}

void QueryTree::update(Slot slot, const QueryBody& body) {
  const uint32_t index = where_[slot];
  Item& item = items_[index];
  QueryBody& old = cold_[index].body;
  if (old.id == body.id && old.user == body.user && old.layer == body.layer &&
      old.trigger == body.trigger && old.origin == body.origin && old.rotation == body.rotation &&
      sameShape(old.shape, body.shape))
    return;
  old = body;
  const glm::vec3 pad(kBoundsPad + kRelativePad * maxAbs(body.origin));
  const glm::vec3 extent = worldExtent(body) + pad;
  item.lo = body.origin - extent;
  item.hi = body.origin + extent;
  // A body at a non-finite pose is never hit (and kept out of the tree's boxes).
  const bool finite = isFinite(item.lo) && isFinite(item.hi);
  item.layerBit = finite ? layerBit(body.layer) : 0u;
  if (!finite) item.lo = item.hi = glm::vec3(0.0f);
  item.id = body.id;
  item.origin = body.origin;
  item.kind = body.shape.kind;
  item.trigger = body.trigger;
  item.rotation = body.rotation;
  item.size = body.shape.kind == ShapeKind::Box
                  ? body.shape.halfExtents
                  : glm::vec3(body.shape.radius, body.shape.halfSegment, 0.0f);
  if (index >= built_) return;
  ++moves_;
  const SlotRef leaf = leafOf_[index];
  if (!dirty_[flagOf(leaf)]) dirty_[flagOf(leaf)] = 1, dirtyLeaves_.push_back(leaf);
}

void QueryTree::boxOf(SlotRef at, glm::vec3*& lo, glm::vec3*& hi) {
  if (at == kRootSlot) {
    lo = &rootLo_;
    hi = &rootHi_;
  } else {
    Node& node = nodes_[at / 2];
    lo = &node.lo[at % 2];
    hi = &node.hi[at % 2];
  }
}

// Each moved leaf and the boxes above it, up to the first that its children leave as it was.
void QueryTree::refit() {
  for (const SlotRef leaf : dirtyLeaves_) {
    dirty_[flagOf(leaf)] = 0;
    const Child c = leaf == kRootSlot ? root_ : nodes_[leaf / 2].child[leaf % 2];
    glm::vec3 newLo = items_[c.index].lo, newHi = items_[c.index].hi;
    for (uint32_t i = c.index + 1; i < c.index + c.count; ++i) {
      newLo = glm::min(newLo, items_[i].lo);
      newHi = glm::max(newHi, items_[i].hi);
    }
    for (SlotRef at = leaf;;) {
      glm::vec3 *lo = nullptr, *hi = nullptr;
      boxOf(at, lo, hi);
      if (*lo == newLo && *hi == newHi) break;
      *lo = newLo;
      *hi = newHi;
      if (at == kRootSlot) break;
      const Node& node = nodes_[at / 2];
      newLo = glm::min(node.lo[0], node.lo[1]);
      newHi = glm::max(node.hi[0], node.hi[1]);
      at = parentOf_[at / 2];
    }
  }
  dirtyLeaves_.clear();
}

void QueryTree::prepare() {
  const size_t changes = items_.size() - built_ + holes_;
  if (changes > std::max(kMinChangesPerBuild, items_.size() / kChangesShare) ||
      moves_ >= std::max(kMinMovesPerBuild, kMovesPerBuild * items_.size())) {
    rebuild();
  } else if (!dirtyLeaves_.empty()) {
    refit();
  }
}

void QueryTree::rebuild() {
  for (const SlotRef leaf : dirtyLeaves_) dirty_[flagOf(leaf)] = 0;
  dirtyLeaves_.clear();
  nodes_.clear();
  parentOf_.clear();
  order_.clear();
  for (uint32_t i = 0; i < items_.size(); ++i)
    if (cold_[i].slot != kHole) order_.push_back(i);
  const auto count = static_cast<uint32_t>(order_.size());
  nodes_.reserve(count);
  parentOf_.reserve(count);
  leafOf_.resize(count);
  moves_ = 0;
  holes_ = 0;
  built_ = count;
  root_ = Child{};
  if (count == 0) {
    items_.clear();
    cold_.clear();
    return;
  }
  root_ = build(0, count, kRootSlot, 0, rootLo_, rootHi_);
  dirty_.assign(nodes_.size() * 2 + 1, 0);
  // The bodies of a leaf lie side by side, in the order of the tree, holes left out. The
  // arrays swap with kept ones, so a build in play allocates nothing.
  spareItems_.resize(count);
  spareCold_.resize(count);
  for (uint32_t i = 0; i < order_.size(); ++i) {
    spareItems_[i] = items_[order_[i]];
    spareCold_[i] = cold_[order_[i]];
    where_[spareCold_[i].slot] = i;
  }
  items_.swap(spareItems_);
  cold_.swap(spareCold_);
  // Room for the bodies that may come before the next build, so their arrival (a wave, a
  // crate) does not grow the arrays in its frame.
  const size_t room = count + std::max(kMinChangesPerBuild, count / kChangesShare) + 1;
  items_.reserve(room);
  cold_.reserve(room);
  where_.reserve(room);
}

// Splits at the median of the box centres along their widest spread: a balanced tree, so its
// depth stays near log2 of the body count. Works on order_, positions in the final order.
QueryTree::Child QueryTree::build(uint32_t begin, uint32_t end, SlotRef at, size_t depth,
                                  glm::vec3& lo, glm::vec3& hi) {
  assert(depth < kMaxDepth);
  const Item& first = items_[order_[begin]];
  lo = first.lo;
  hi = first.hi;
  glm::vec3 centresLo = lo + hi, centresHi = centresLo;
  for (uint32_t i = begin + 1; i < end; ++i) {
    const Item& item = items_[order_[i]];
    const glm::vec3 centre = item.lo + item.hi;
    lo = glm::min(lo, item.lo);
    hi = glm::max(hi, item.hi);
    centresLo = glm::min(centresLo, centre);
    centresHi = glm::max(centresHi, centre);
  }
  if (end - begin <= kLeafSize) {
    for (uint32_t i = begin; i < end; ++i) leafOf_[i] = at;
    return Child{begin, end - begin};
  }
  const auto index = static_cast<uint32_t>(nodes_.size());
  nodes_.emplace_back();
  parentOf_.push_back(at);
  const glm::vec3 spread = centresHi - centresLo;
  const int axis = spread.x >= spread.y && spread.x >= spread.z ? 0 : spread.y >= spread.z ? 1 : 2;
  auto key = [this, axis](uint32_t i) { return items_[i].lo[axis] + items_[i].hi[axis]; };
  const uint32_t middle = begin + (end - begin) / 2;
  std::nth_element(order_.begin() + begin, order_.begin() + middle, order_.begin() + end,
                   [&key](uint32_t a, uint32_t b) { return key(a) < key(b); });
  glm::vec3 lo0, hi0, lo1, hi1;
  const Child left = build(begin, middle, index * 2, depth + 1, lo0, hi0);
  const Child right = build(middle, end, index * 2 + 1, depth + 1, lo1, hi1);
  Node& node = nodes_[index];
  node.lo[0] = lo0;
  node.hi[0] = hi0;
  node.lo[1] = lo1;
  node.hi[1] = hi1;
  node.child[0] = left;
  node.child[1] = right;
  return Child{index, 0};
}

std::optional<BodyHit> QueryTree::raycast(glm::vec3 origin, glm::vec3 dir, float maxDistance,
                                          uint32_t layerMask, bool hitTriggers) {
  prepare();
  if (items_.empty()) return std::nullopt;
  const Ray ray(origin, dir);
  float best = maxDistance;
  const Item* hit = nullptr;
  glm::vec3 hitNormal{0.0f};

  auto visit = [&](const Item& item) {
    if ((layerMask & item.layerBit) == 0 || (item.trigger && !hitTriggers)) return;
    float entry = 0.0f;
    if (!ray.enters(item.lo, item.hi, best, entry)) return;
    shapes::ScaledShape shape;
    shape.kind = item.kind;
    shape.halfExtents = item.size;
    shape.radius = item.size.x;
    shape.halfSegment = item.size.y;
    const glm::quat inverse = glm::conjugate(item.rotation);
    const glm::vec3 localOrigin = inverse * (origin - item.origin);
    const auto local = shapes::rayShape(shape, localOrigin, inverse * dir, best);
    if (!local) return;
    // Equal distances go to the smaller id, whatever the order of the walk.
    if (hit && local->distance == best && item.id > hit->id) return;
    best = local->distance;
    hit = &item;
    hitNormal = item.rotation * local->normal;
  };

  // Nearest child first, and nothing that starts beyond the nearest hit found so far.
  struct Entry {
    Child child;
    float entry;
  };
  std::array<Entry, kMaxDepth + 2> stack;
  size_t top = 0;
  float entry = 0.0f;
  if (built_ > 0 && ray.enters(rootLo_, rootHi_, best, entry)) stack[top++] = {root_, entry};
  while (top > 0) {
    const Entry e = stack[--top];
    if (e.entry > best) continue;
    if (e.child.count > 0) {
      for (uint32_t i = e.child.index; i < e.child.index + e.child.count; ++i) visit(items_[i]);
      continue;
    }
    const Node& node = nodes_[e.child.index];
    float t0 = 0.0f, t1 = 0.0f;
    const bool in0 = ray.enters(node.lo[0], node.hi[0], best, t0);
    const bool in1 = ray.enters(node.lo[1], node.hi[1], best, t1);
    if (in0 && in1) {
      const bool firstNearer = t0 <= t1;
      stack[top++] = {node.child[firstNearer ? 1 : 0], firstNearer ? t1 : t0};
      stack[top++] = {node.child[firstNearer ? 0 : 1], firstNearer ? t0 : t1};
    } else if (in0) {
      stack[top++] = {node.child[0], t0};
    } else if (in1) {
      stack[top++] = {node.child[1], t1};
    }
  }
  for (size_t i = built_; i < items_.size(); ++i) visit(items_[i]);
  if (!hit) return std::nullopt;
  BodyHit out;
  out.body = hit->id;
  out.user = cold_[static_cast<size_t>(hit - items_.data())].body.user;
  out.distance = best;
  out.normal = hitNormal;
  return out;
}

namespace {

bool boxesTouch(glm::vec3 aLo, glm::vec3 aHi, glm::vec3 bLo, glm::vec3 bHi) {
  return aLo.x <= bHi.x && bLo.x <= aHi.x && aLo.y <= bHi.y && bLo.y <= aHi.y && aLo.z <= bHi.z &&
         bLo.z <= aHi.z;
}

}  // namespace

void QueryTree::touchingBounds(glm::vec3 lo, glm::vec3 hi, uint32_t layerMask, bool hitTriggers,
                               std::vector<uint64_t>& users) {
  users.clear();
  prepare();
  auto visit = [&](size_t i) {
    const Item& item = items_[i];
    if ((layerMask & item.layerBit) == 0 || (item.trigger && !hitTriggers)) return;
    if (boxesTouch(lo, hi, item.lo, item.hi)) users.push_back(cold_[i].body.user);
  };
  for (size_t i = built_; i < items_.size(); ++i) visit(i);
  if (built_ == 0 || !boxesTouch(lo, hi, rootLo_, rootHi_)) return;
  std::array<Child, kMaxDepth + 2> stack;
  size_t top = 0;
  stack[top++] = root_;
  while (top > 0) {
    const Child c = stack[--top];
    if (c.count > 0) {
      for (uint32_t i = c.index; i < c.index + c.count; ++i) visit(i);
      continue;
    }
    const Node& node = nodes_[c.index];
    for (int side = 0; side < 2; ++side)
      if (boxesTouch(lo, hi, node.lo[side], node.hi[side])) stack[top++] = node.child[side];
  }
}

}  // namespace ft
