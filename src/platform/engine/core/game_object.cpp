#include "platform/engine/core/game_object.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <new>
#include <stdexcept>
#include <typeindex>
#include <typeinfo>
#include <utility>

#include "platform/engine/core/component.h"
#include "platform/engine/core/world.h"
#include "platform/engine/reflect/type_info.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FT_POOL_POISON 1
#endif
#elif defined(__SANITIZE_ADDRESS__)
#define FT_POOL_POISON 1
#endif
#ifdef FT_POOL_POISON
#include <sanitizer/asan_interface.h>
#endif

namespace ft {

void GameObject::setTag(std::string t) {
  if (t == tag_) return;
  std::string old = std::exchange(tag_, std::move(t));
  world_.retag(*this, old);
}

namespace {

// Storage for objects, carved from chunks and kept for reuse when an object is freed; never
// returned to the heap, so that a World outliving the thread's other objects at exit can
// still give its objects back. Chunks make a burst of new objects (a volley of bullet marks)
// cost one allocation. Kept storage is poisoned under the address sanitizer, so a use after
// free is still caught. A new chunk holds a quarter of what the thread already has (at least
// 32 objects), so a level whose count of objects creeps past its earlier peaks (bullet marks
// piling up in a crowd) meets a new chunk seldom rather than every 32 objects.
constexpr std::size_t kChunkObjects = 32;

struct KeptObjectStorage {
  std::vector<void*> kept;
  std::vector<void*> chunks;
  std::size_t blocks = 0;  // in all chunks
};

KeptObjectStorage& keptObjectStorage() {
  thread_local auto* storage = new KeptObjectStorage;
  return *storage;
}

void poisonObjectBlock([[maybe_unused]] void* block) {
#ifdef FT_POOL_POISON
  ASAN_POISON_MEMORY_REGION(block, sizeof(GameObject));
#endif
}

void unpoisonObjectBlock([[maybe_unused]] void* block) {
#ifdef FT_POOL_POISON
  ASAN_UNPOISON_MEMORY_REGION(block, sizeof(GameObject));
#endif
}

}  // namespace

void* GameObject::operator new(std::size_t size) {
  if (size != sizeof(GameObject)) return ::operator new(size);
  KeptObjectStorage& s = keptObjectStorage();
  if (s.kept.empty()) {
    const std::size_t n = std::max(kChunkObjects, s.blocks / 4);
    // Room in both lists first, so that nothing below can fail half-way.
    s.chunks.reserve(s.chunks.size() + 1);
    s.kept.reserve(s.blocks + n);
    auto* chunk = static_cast<std::byte*>(::operator new(n * sizeof(GameObject)));
    s.chunks.push_back(chunk);
    s.blocks += n;
    for (std::size_t i = n; i-- > 0;) {
      void* block = chunk + i * sizeof(GameObject);
      poisonObjectBlock(block);
      s.kept.push_back(block);
    }
  }
  void* block = s.kept.back();
  s.kept.pop_back();
  unpoisonObjectBlock(block);
  return block;
}

void GameObject::operator delete(void* storage, std::size_t size) noexcept {
  if (size != sizeof(GameObject)) return ::operator delete(storage);
  poisonObjectBlock(storage);
  // The kept list has room for every block of this thread's chunks (reserved when a chunk is
  // made); only an object freed on another thread than made it can find it full. A block
  // that cannot be kept then stays unused: it is part of a chunk and cannot be freed alone.
  std::vector<void*>& kept = keptObjectStorage().kept;
  try {
    kept.push_back(storage);
  } catch (const std::bad_alloc&) {
  }
}

GameObject::GameObject(World& world, std::string name) : world_(world), name_(std::move(name)) {
  joinTable(world.handles_);
}

GameObject::~GameObject() = default;

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  world_.activeChanged(*this);
}

GameObject* GameObject::root() {
  GameObject* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

GameObject* GameObject::findChild(std::string_view path) const {
  const GameObject* o = this;
  while (!path.empty() && o) {
    size_t slash = path.find('/');
    std::string_view seg = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (seg.empty() || seg == ".") continue;
    const GameObject* next = nullptr;
    if (seg.size() > 2 && seg.front() == '[' && seg.back() == ']') {
      size_t index = 0;
      auto digits = seg.substr(1, seg.size() - 2);
      auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
      if (ec == std::errc() && p == digits.data() + digits.size()) next = o->child(index);
    } else {
      for (auto* c : o->children_)
        if (c->name_ == seg) {
          next = c;
          break;
        }
    }
    o = next;
  }
  return const_cast<GameObject*>(o);
}

void GameObject::setParent(GameObject* parent, bool worldPositionStays) {
  if (parent == parent_ || parent == this || (parent && parent->isDescendantOf(*this))) return;
  glm::vec3 pos = transform_.position();
  glm::quat rot = transform_.rotation();
  glm::vec3 scale = transform_.lossyScale();
  world_.reparent(*this, parent);
  if (worldPositionStays) {
    transform_.setPosition(pos);
    transform_.setRotation(rot);
    glm::vec3 ps = parent_ ? parent_->transform_.lossyScale() : glm::vec3(1.0f);
    auto div = [](float a, float b) { return b == 0.0f ? a : a / b; };
    transform_.setLocalScale({div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)});
  } else {
    transformChanged();
  }
}

int GameObject::siblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : scene_ ? scene_->rootObjects() : children_;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

bool GameObject::isDescendantOf(const GameObject& other) const {
  for (const GameObject* p = parent_; p; p = p->parent_)
    if (p == &other) return true;
  return false;
}

Component* GameObject::addComponent(std::unique_ptr<Component> c) {
  const Component& made = *c;  // typeid of a plain reference: no side effect to warn about
  const TypeInfo* type = TypeRegistry::global().find(typeid(made));
  return attach(std::move(c), type);
}

Component* GameObject::attach(std::unique_ptr<Component> c, const TypeInfo* type) {
  Component* raw = c.get();
  raw->owner_ = this;
  raw->joinTable(world_.handles_);
  raw->type_ = type;
  if (raw->type_) {
    const auto& lineage = raw->type_->lineage();
    raw->lineage_ = lineage.data();
    raw->lineageSize_ = static_cast<uint32_t>(lineage.size());
  }
  components_.push_back(std::move(c));
  world_.componentAdded(*raw);
  return raw;
}

Component* GameObject::addComponent(const TypeInfo& type) {
  if (!type.create) return nullptr;
  std::unique_ptr<Component> c = type.create();
  // The class made is the one asked for (else it is looked up as any other).
  const Component& made = *c;
  if (std::type_index(typeid(made)) != type.type) return addComponent(std::move(c));
  return attach(std::move(c), &type);
}

void GameObject::transformChanged() {
  if (subtreeObservers_) world_.objectTransformChanged(*this);
}

void GameObject::adjustObservers(int delta) {
  if (delta < 0 && ownObservers_ == 0) throw std::logic_error("transform observer count below 0");
  ownObservers_ = static_cast<uint32_t>(static_cast<int64_t>(ownObservers_) + delta);
  addSubtreeObservers(delta);
}

void GameObject::addSubtreeObservers(int64_t delta) {
  if (delta == 0) return;
  for (GameObject* o = this; o; o = o->parent_)
    o->subtreeObservers_ =
        static_cast<uint32_t>(static_cast<int64_t>(o->subtreeObservers_) + delta);
}

}  // namespace ft
