#pragma once
// A scene object: name, tag, layer, active flag, place in the hierarchy, transform and
// components. Owned by the World; game code refers to it through Handle<GameObject>.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/engine/core/handle.h"
#include "platform/engine/core/lifecycle.h"
#include "platform/engine/core/transform.h"

namespace ft {

class Component;
struct HeldInstance;
class Scene;
class World;
struct TypeInfo;

namespace detail {
// A reflected class and its place in the declared base chain, looked up once per C++ type.
struct TypeQuery {
  const TypeInfo* type = nullptr;  // null: not reflected, lookups fall back to dynamic_cast
  uint32_t depth = 0;
  uint32_t index = 0;  // the class's TypeInfo::index
};
TypeQuery reflectedType(const std::type_info& type);
template <class T>
const TypeQuery& typeQuery() {
  static const TypeQuery q = reflectedType(typeid(T));
  return q;
}
}  // namespace detail

// `c` as a T, or null. Reflected classes compare their identity along the declared base
// chain (a few loads); interfaces and classes outside the reflection use dynamic_cast.
template <class T, class C>
T* componentAs(C* c) {
  if constexpr (std::is_base_of_v<C, T>) {
    const detail::TypeQuery& q = detail::typeQuery<T>();
    if (q.type && c->reflectedLineage())
      return c->isOfType(q.type, q.depth) ? static_cast<T*>(c) : nullptr;
  }
  return dynamic_cast<T*>(c);
}

class GameObject final : public EngineObject {
 public:
  GameObject(World& world, std::string name);
  ~GameObject() override;
  // Objects come and go in play (bullet marks, drops, soldiers): the storage of freed ones is
  // kept, per thread, for the next, so making an object costs no heap allocation once the
  // game has had as many at once before.
  static void* operator new(std::size_t size);
  static void operator delete(void* storage, std::size_t size) noexcept;

  World& world() const { return world_; }
  Scene* scene() const { return scene_; }

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  static constexpr std::string_view kUntagged = "Untagged";
  const std::string& tag() const { return tag_; }
  void setTag(std::string t);  // kept in the World's index of tagged objects
  bool compareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void setLayer(int l) { layer_ = l; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);
  // Marked for destruction (carried out at the end of the frame).
  bool destroying() const { return state_ >= LifeState::Destroying; }
  LifeState lifeState() const { return state_; }
  // Rises with every object the World makes: the order of its list of objects.
  uint64_t creationSequence() const { return sequence_; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  GameObject* parent() const { return parent_; }
  GameObject* root();
  const std::vector<GameObject*>& children() const { return children_; }
  size_t childCount() const { return children_.size(); }
  GameObject* child(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  // Makes room for `extra` more children than the object has, when it has less: for objects
  // that collect many short-lived children (bullet marks), so they come and go without
  // growing the list one step at a time.
  void reserveChildren(size_t extra) {
    if (children_.capacity() - children_.size() < extra)
      children_.reserve(children_.size() + extra);
  }
  // Path of child names separated by '/', "[N]" selects child N.
  GameObject* findChild(std::string_view path) const;
  void setParent(GameObject* parent, bool worldPositionStays = true);
  int siblingIndex() const;
  bool isDescendantOf(const GameObject& other) const;

  template <class T>
  T* addComponent() {
    return static_cast<T*>(addComponent(std::make_unique<T>()));
  }
  Component* addComponent(std::unique_ptr<Component> c);
  Component* addComponent(const TypeInfo& type);

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (auto* t = componentAs<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = componentAs<T>(c.get())) out.push_back(t);
    return out;
  }
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    return findComponentInChildren<T>([](const T&) { return true; }, includeInactive);
  }
  // The first component of class T that `accept` takes, in the order of getComponentsInChildren
  // (this object's components, then each child's subtree in turn), without making that list.
  template <class T, class Accept>
  T* findComponentInChildren(const Accept& accept, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    for (auto& c : components_)
      if (auto* t = componentAs<T>(c.get()); t && accept(*t)) return t;
    for (auto* ch : children_)
      if (auto* t = ch->findComponentInChildren<T>(accept, includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    collectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* getComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (auto* t = o->getComponent<T>()) return t;
    return nullptr;
  }

  // Components that must hear of every move of this object or of an ancestor (colliders
  // with a body) count themselves here; a move in a subtree without any notifies nobody.
  void addTransformObserver() { adjustObservers(1); }
  void removeTransformObserver() { adjustObservers(-1); }
  uint32_t transformObservers() const { return ownObservers_; }
  bool subtreeObserved() const { return subtreeObservers_ != 0; }

  // Called by Transform on every change: one notification for the moved object, and only
  // when something below it listens.
  void transformChanged();
  void setSceneInternal(Scene* s) { scene_ = s; }

 private:
  friend class World;

  template <class T>
  void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
      if (auto* t = componentAs<T>(c.get())) out.push_back(t);
    for (auto* ch : children_) ch->collectInChildren<T>(out, includeInactive);
  }

  // Joins `c` to this object as a component of reflected class `type` (null: not reflected).
  Component* attach(std::unique_ptr<Component> c, const TypeInfo* type);
  void adjustObservers(int delta);
  void addSubtreeObservers(int64_t delta);  // on this object and its ancestors

  World& world_;
  Scene* scene_ = nullptr;
  uint32_t ownObservers_ = 0;
  uint32_t subtreeObservers_ = 0;
  std::string name_;
  std::string tag_{kUntagged};
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // becomes true when the world activates it
  LifeState state_ = LifeState::Created;
  uint64_t sequence_ = 0;  // the order the World made it in
  // The instance made ahead that this object belongs to while it is held outside the world
  // (World::prepareInstances): what is added to it then is held with it.
  HeldInstance* held_ = nullptr;
  Transform transform_{*this};
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace ft
