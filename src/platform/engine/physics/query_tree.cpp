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

// Bodies per leaf. Items are a couple of cache lines each; two per leaf keeps the exact tests
// of a leaf few without deepening the tree much.
constexpr uint32_t kLeafSize = 2;
// Moves are followed by refitting the boxes above the moved bodies; the tree's split stays as
// built, and grows worse as bodies wander, so it is built anew once there were this many
// moves per body (a few frames of a crowd running), at least kMinMovesPerBuild.
constexpr size_t kMovesPerBuild = 8;
constexpr size_t kMinMovesPerBuild = 256;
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
  items_.back().slot = slot;
  structureChanged_ = true;
  update(slot, body);
  return slot;
}

void QueryTree::remove(Slot slot) {
  assert(slot < where_.size());
  const uint32_t index = where_[slot];
  if (index + 1 != items_.size()) {
    items_[index] = std::move(items_.back());
    where_[items_[index].slot] = index;
  }
  items_.pop_back();
  freeSlots_.push_back(slot);
  structureChanged_ = true;
}

void QueryTree::update(Slot slot, const QueryBody& body) {
  Item& item = items_[where_[slot]];
  const QueryBody& old = item.body;
  if (old.id == body.id && old.user == body.user && old.layer == body.layer &&
      old.trigger == body.trigger && old.origin == body.origin && old.rotation == body.rotation &&
      sameShape(old.shape, body.shape))
    return;
  item.body = body;
  const glm::vec3 pad(kBoundsPad + kRelativePad * maxAbs(body.origin));
  const glm::vec3 extent = worldExtent(body) + pad;
  item.lo = body.origin - extent;
  item.hi = body.origin + extent;
  // A body at a non-finite pose is never hit (and kept out of the tree's boxes).
  const bool finite = isFinite(item.lo) && isFinite(item.hi);
  item.layerBit = finite ? layerBit(body.layer) : 0u;
  if (!finite) item.lo = item.hi = glm::vec3(0.0f);
  if (structureChanged_) return;
  ++moves_;
  const uint32_t leaf = leafOf_[where_[slot]];
  if (!dirty_[leaf]) dirty_[leaf] = 1, dirtyLeaves_.push_back(leaf);
}

// Each moved leaf and the boxes above it, up to the first that its children leave as it was.
void QueryTree::refit() {
  for (const uint32_t leaf : dirtyLeaves_) {
    dirty_[leaf] = 0;
    Node& node = nodes_[leaf];
    node.lo = items_[node.first].lo;
    node.hi = items_[node.first].hi;
    for (uint32_t i = node.first + 1; i < node.first + node.count; ++i) {
      node.lo = glm::min(node.lo, items_[i].lo);
      node.hi = glm::max(node.hi, items_[i].hi);
    }
    for (uint32_t n = parents_[leaf]; n != kNone; n = parents_[n]) {
      Node& up = nodes_[n];
      const Node& left = nodes_[n + 1];
      const Node& right = nodes_[up.first];
      const glm::vec3 lo = glm::min(left.lo, right.lo), hi = glm::max(left.hi, right.hi);
      if (lo == up.lo && hi == up.hi) break;
      up.lo = lo;
      up.hi = hi;
    }
  }
  dirtyLeaves_.clear();
}

void QueryTree::prepare() {
  if (structureChanged_ || moves_ >= std::max(kMinMovesPerBuild, kMovesPerBuild * items_.size())) {
    rebuild();
  } else if (!dirtyLeaves_.empty()) {
    refit();
  }
}

void QueryTree::rebuild() {
  nodes_.clear();
  parents_.clear();
  nodes_.reserve(items_.size() * 2);
  parents_.reserve(items_.size() * 2);
  leafOf_.resize(items_.size());
  for (const uint32_t leaf : dirtyLeaves_) dirty_[leaf] = 0;
  dirtyLeaves_.clear();
  moves_ = 0;
  structureChanged_ = false;
  if (items_.empty()) return;
  build(0, static_cast<uint32_t>(items_.size()), kNone, 0);
  dirty_.assign(nodes_.size(), 0);
  for (uint32_t i = 0; i < items_.size(); ++i) where_[items_[i].slot] = i;
}

// Splits at the median of the box centres along their widest spread: a balanced tree, so its
// depth stays near log2 of the body count.
uint32_t QueryTree::build(uint32_t begin, uint32_t end, uint32_t parent, size_t depth) {
  assert(depth < kMaxDepth);
  const auto index = static_cast<uint32_t>(nodes_.size());
  nodes_.emplace_back();
  parents_.push_back(parent);
  glm::vec3 lo = items_[begin].lo, hi = items_[begin].hi;
  glm::vec3 centresLo = lo + hi, centresHi = centresLo;
  for (uint32_t i = begin + 1; i < end; ++i) {
    const glm::vec3 centre = items_[i].lo + items_[i].hi;
    lo = glm::min(lo, items_[i].lo);
    hi = glm::max(hi, items_[i].hi);
    centresLo = glm::min(centresLo, centre);
    centresHi = glm::max(centresHi, centre);
  }
  nodes_[index].lo = lo;
  nodes_[index].hi = hi;
  if (end - begin <= kLeafSize) {
    nodes_[index].first = begin;
    nodes_[index].count = end - begin;
    for (uint32_t i = begin; i < end; ++i) leafOf_[i] = index;
    return index;
  }
  const glm::vec3 spread = centresHi - centresLo;
  const int axis = spread.x >= spread.y && spread.x >= spread.z ? 0 : spread.y >= spread.z ? 1 : 2;
  auto key = [axis](const Item& item) { return item.lo[axis] + item.hi[axis]; };
  const uint32_t middle = begin + (end - begin) / 2;
  std::nth_element(items_.begin() + begin, items_.begin() + middle, items_.begin() + end,
                   [&key](const Item& a, const Item& b) { return key(a) < key(b); });
  build(begin, middle, index, depth + 1);
  const uint32_t right = build(middle, end, index, depth + 1);
  nodes_[index].first = right;
  nodes_[index].count = 0;
  return index;
}

std::optional<BodyHit> QueryTree::raycast(glm::vec3 origin, glm::vec3 dir, float maxDistance,
                                          uint32_t layerMask, bool hitTriggers) {
  prepare();
  if (nodes_.empty()) return std::nullopt;
  const Ray ray(origin, dir);
  float best = maxDistance;
  const Item* hit = nullptr;
  glm::vec3 hitNormal{0.0f};

  auto visit = [&](const Item& item) {
    if ((layerMask & item.layerBit) == 0 || (item.body.trigger && !hitTriggers)) return;
    float entry = 0.0f;
    if (!ray.enters(item.lo, item.hi, best, entry)) return;
    const QueryBody& b = item.body;
    const glm::quat inverse = glm::conjugate(b.rotation);
    const glm::vec3 localOrigin = inverse * (origin - b.origin);
    const auto local = shapes::rayShape(b.shape, localOrigin, inverse * dir, best);
    if (!local) return;
    // Equal distances go to the smaller id, whatever the order of the walk.
    if (hit && local->distance == best && b.id > hit->body.id) return;
    best = local->distance;
    hit = &item;
    hitNormal = b.rotation * local->normal;
  };

  // Nearest child first, and nothing that starts beyond the nearest hit found so far.
  std::array<std::pair<uint32_t, float>, kMaxDepth + 2> stack;
  size_t top = 0;
  float entry = 0.0f;
  if (ray.enters(nodes_[0].lo, nodes_[0].hi, best, entry)) stack[top++] = {0u, entry};
  while (top > 0) {
    const auto [n, at] = stack[--top];
    if (at > best) continue;
    const Node& node = nodes_[n];
    if (node.count > 0) {
      for (uint32_t i = node.first; i < node.first + node.count; ++i) visit(items_[i]);
      continue;
    }
    const uint32_t left = n + 1, right = node.first;
    float t0 = 0.0f, t1 = 0.0f;
    const bool in0 = ray.enters(nodes_[left].lo, nodes_[left].hi, best, t0);
    const bool in1 = ray.enters(nodes_[right].lo, nodes_[right].hi, best, t1);
    if (in0 && in1) {
      const bool leftNearer = t0 <= t1;
      stack[top++] = {leftNearer ? right : left, leftNearer ? t1 : t0};
      stack[top++] = {leftNearer ? left : right, leftNearer ? t0 : t1};
    } else if (in0) {
      stack[top++] = {left, t0};
    } else if (in1) {
      stack[top++] = {right, t1};
    }
  }
  if (!hit) return std::nullopt;
  BodyHit out;
  out.body = hit->body.id;
  out.user = hit->body.user;
  out.distance = best;
  out.normal = hitNormal;
  return out;
}

}  // namespace ft
