// Objects and components through their lifecycle: creation, activation, enabling,
// reparenting, destruction and freeing; and the lookups over live objects.
#include <algorithm>

#include "platform/engine/content/scene_builder.h"
#include "platform/engine/core/world_internal.h"
#include "platform/engine/reflect/load_context.h"
#include "platform/engine/reflect/type_info.h"

namespace ft {

using world_detail::kTimeEpsilon;

namespace {

// Removes `freed` (then cleared) from `list`, which holds things in the order the World made
// them, as their sequence numbers say: sorted the same way, the freed ones are found from the
// first of them on by comparing pointers alone, without reading the things passed. Returns
// false when some were not found (not expected: a thing freed twice or out of order); the
// caller then sweeps the plain way.
template <class Entry, class Raw, class Get>
bool sweepInOrder(std::vector<Entry>& list, std::vector<Raw*>& freed, Get get) {
  std::sort(freed.begin(), freed.end(), [](const Raw* a, const Raw* b) {
    return a->creationSequence() < b->creationSequence();
  });
  freed.erase(std::unique(freed.begin(), freed.end()), freed.end());
  auto out = std::lower_bound(
      list.begin(), list.end(), freed.front()->creationSequence(),
      [&get](const Entry& e, uint64_t seq) { return get(e)->creationSequence() < seq; });
  size_t next = 0;
  for (auto it = out; it != list.end(); ++it) {
    if (next < freed.size() && get(*it) == freed[next]) {
      ++next;
      *it = Entry{};
      continue;
    }
    if (out != it) *out = std::move(*it);
    ++out;
  }
  list.erase(out, list.end());
  const bool allFound = next == freed.size();
  freed.clear();
  return allFound;
}

}  // namespace

GameObject* World::adopt(std::unique_ptr<GameObject> object, HeldInstance* held) {
  if (held) {
    object->held_ = held;
    held->objects.push_back(std::move(object));
    return held->objects.back().get();
  }
  object->sequence_ = nextObjectSequence_++;
  objects_.push_back(std::move(object));
  return objects_.back().get();
}

GameObject& World::createObject(std::string name, GameObject* parent) {
  use();
  GameObject* o = adopt(std::make_unique<GameObject>(*this, std::move(name)),
                        parent ? parent->held_ : staging_);
  if (parent) {
    o->parent_ = parent;
    o->scene_ = parent->scene_;
    parent->children_.push_back(o);
  } else {
    attachRoot(*o, nullptr);
  }
  o->state_ = LifeState::Awake;
  setActiveInHierarchy(*o, o->activeSelf_ && (!parent || parent->activeInHierarchy_));
  return *o;
}

GameObject& World::createDetached(std::string name, GameObject* parent) {
  GameObject* o = adopt(std::make_unique<GameObject>(*this, std::move(name)),
                        parent ? parent->held_ : staging_);
  if (parent) {
    o->parent_ = parent;
    o->scene_ = parent->scene_;
    parent->children_.push_back(o);
  }
  return *o;
}

void World::attachRoot(GameObject& object, Scene* scene) {
  if (!scene) {
    if (!activeScene_) activeScene_ = &createScene("Untitled");
    scene = activeScene_;
  }
  object.scene_ = scene;
  scene->roots_.push_back(&object);
}

void World::activateNew(GameObject& root) {
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    if (o->state_ == LifeState::Created) o->state_ = LifeState::Awake;
    for (auto* c : o->children_) stack.push_back(c);
  }
  setHierarchyActive(root, !root.parent_ || root.parent_->activeInHierarchy_);
}

GameObject* World::instantiate(const Template& t, GameObject* parent) {
  return instantiateAt(t, nullptr, parent);
}

GameObject* World::instantiate(const Template& t, glm::vec3 position, glm::quat rotation,
                               GameObject* parent) {
  std::pair<glm::vec3, glm::quat> pose{position, rotation};
  return instantiateAt(t, &pose, parent);
}

void World::prepareInstances(const Template& t, int count) {
  use();
  // Staging ends however the build does, before what it made goes with `held`.
  struct Staging {
    HeldInstance*& at;
    Staging(HeldInstance*& slot, HeldInstance& held) : at(slot) { at = &held; }
    ~Staging() { at = nullptr; }
    Staging(const Staging&) = delete;
    Staging& operator=(const Staging&) = delete;
  };
  // What held components make ahead in their prepared() steps nests; a template that would
  // make itself ahead stops a few levels down.
  constexpr int kMaxNesting = 4;
  if (preparing_ >= kMaxNesting) return;
  struct Nesting {
    int& depth;
    explicit Nesting(int& d) : depth(d) { ++depth; }
    ~Nesting() { --depth; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;
  } nesting(preparing_);
  std::vector<Component*> made;
  for (int i = 0; i < count; ++i) {
    auto held = std::make_unique<HeldInstance>();
    try {
      Staging staging(staging_, *held);
      held->root = SceneBuilder(*this).buildTemplate(t, nullptr);
    } catch (const ContentError&) {
      break;  // what was built goes with `held`, never having joined the world
    }
    made.insert(made.end(), held->components.begin(), held->components.end());
    held_[&t].push_back(std::move(held));
  }
  // Still held while these run: what they add to their own objects is held with them.
  for (Component* c : made) c->prepared();
}

size_t World::preparedInstances(const Template& t) const {
  auto it = held_.find(&t);
  return it == held_.end() ? 0 : it->second.size();
}

GameObject* World::takeHeld(const Template& t) {
  auto it = held_.find(&t);
  if (it == held_.end() || it->second.empty()) return nullptr;
  std::unique_ptr<HeldInstance> held = std::move(it->second.back());
  it->second.pop_back();
  // What the build's own calls would have done, in their order: objects join the list (and
  // their tags' lists), then components theirs; nothing is active yet.
  static const std::string untagged(GameObject::kUntagged);
  for (auto& o : held->objects) o->held_ = nullptr;
  for (auto& o : held->objects) {
    GameObject* joined = adopt(std::move(o), nullptr);
    if (joined->tag_ != GameObject::kUntagged) retag(*joined, untagged);
  }
  for (Component* c : held->components) componentAdded(*c);
  for (const auto& h : held->objectDestroys)
    if (GameObject* o = h.get()) destroy(*o);
  for (const auto& h : held->componentDestroys)
    if (Component* c = h.get()) destroy(*c);
  return held->root;
}

GameObject* World::instantiateAt(const Template& t, const std::pair<glm::vec3, glm::quat>* pose,
                                 GameObject* parent) {
  GameObject* root = parent ? nullptr : takeHeld(t);
  if (!root) root = SceneBuilder(*this).buildTemplate(t, parent);
  if (!parent) attachRoot(*root, nullptr);
  if (pose) root->transform().setPositionAndRotation(pose->first, pose->second);
  activateNew(*root);
  return root;
}

void World::enableStep(Component& c) {
  c.onEnable();
  // Queued for its start step once per enable step until it has started.
  if (c.state_ == LifeState::Awake) {
    c.state_ = LifeState::Enabled;
    startQueue_.push_back(&c);
  }
}

void World::disableStep(Component& c) {
  c.onDisable();
  if (c.state_ == LifeState::Enabled) c.state_ = LifeState::Awake;
}

void World::componentAdded(Component& c) {
  use();
  if (HeldInstance* held = c.owner_->held_) {
    held->components.push_back(&c);
    return;
  }
  c.sequence_ = nextComponentSequence_++;
  components_.push_back(&c);
  countComponent(c, +1);
  GameObject& o = *c.owner_;
  c.ownerActive_ = o.activeInHierarchy_;
  // A component added to an object on its way out never takes part.
  if (o.destroying()) {
    c.state_ = LifeState::Freed;
    freedComponents_.push_back(&c);
    return;
  }
  if (o.state_ != LifeState::Awake || !o.activeInHierarchy_) return;
  c.state_ = LifeState::Awake;
  c.awake();
  if (c.state_ == LifeState::Awake && c.enabled_ && o.activeInHierarchy_) enableStep(c);
}

void World::countComponent(const Component& c, int delta) {
  if (!c.lineage_) {
    unreflectedComponents_ += static_cast<size_t>(delta);
    return;
  }
  for (uint32_t i = 0; i < c.lineageSize_; ++i) {
    const uint32_t index = c.lineage_[i]->index;
    if (index >= componentsOfType_.size()) componentsOfType_.resize(index + 1, 0);
    componentsOfType_[index] += static_cast<uint32_t>(delta);
  }
}

void World::setActiveInHierarchy(GameObject& o, bool active) {
  o.activeInHierarchy_ = active;
  for (auto& c : o.components_) c->ownerActive_ = active;
}

void World::setHierarchyActive(GameObject& o, bool parentActive) {
  bool now = parentActive && o.activeSelf_ && !o.destroying();
  if (now == o.activeInHierarchy_) return;
  setActiveInHierarchy(o, now);
  // Components may add or remove components and children: walk copies. Their steps may
  // switch other objects on or off, so each level of nesting has its own kept lists.
  if (activationDepth_ == activationScratch_.size()) activationScratch_.emplace_back();
  ActivationScratch& scratch = activationScratch_[activationDepth_];
  ++activationDepth_;
  std::vector<Handle<Component>>& comps = scratch.components;
  comps.clear();
  for (auto& c : o.components_) comps.emplace_back(c.get());
  for (auto& h : comps) {
    Component* c = h.get();
    if (!c || c->destroying()) continue;
    if (now) {
      if (!o.activeInHierarchy_) break;
      if (c->state_ == LifeState::Created) {
        c->state_ = LifeState::Awake;
        c->awake();
      }
      if (c->awoken() && c->enabled_ && o.activeInHierarchy_) enableStep(*c);
    } else {
      if (c->awoken() && c->enabled_) disableStep(*c);
      if (c->routineCount_) stopRoutines(*c);
    }
  }
  std::vector<Handle<GameObject>>& kids = scratch.children;
  kids.assign(o.children_.begin(), o.children_.end());
  for (auto& k : kids)
    if (GameObject* child = k.get()) setHierarchyActive(*child, o.activeInHierarchy_);
  --activationDepth_;
}

void World::activeChanged(GameObject& o) {
  use();
  if (o.state_ != LifeState::Awake) return;
  setHierarchyActive(o, !o.parent_ || o.parent_->activeInHierarchy_);
}

void World::componentEnabledChanged(Component& c) {
  GameObject& o = *c.owner_;
  if (o.state_ != LifeState::Awake || !o.activeInHierarchy_ || !c.awoken()) return;
  if (c.enabled_)
    enableStep(c);
  else
    disableStep(c);
}

void World::detachFromParent(GameObject& o) {
  auto remove = [&o](std::vector<GameObject*>& list) {
    list.erase(std::remove(list.begin(), list.end(), &o), list.end());
  };
  if (o.parent_) {
    remove(o.parent_->children_);
    o.parent_->addSubtreeObservers(-static_cast<int64_t>(o.subtreeObservers_));
  } else if (o.scene_)
    remove(o.scene_->roots_);
}

void World::reparent(GameObject& o, GameObject* newParent) {
  detachFromParent(o);
  o.parent_ = newParent;
  if (newParent) {
    newParent->children_.push_back(&o);
    newParent->addSubtreeObservers(o.subtreeObservers_);
    o.scene_ = newParent->scene_;
  } else {
    attachRoot(o, o.scene_ ? o.scene_ : nullptr);
  }
  std::vector<GameObject*> stack{&o};
  while (!stack.empty()) {
    GameObject* x = stack.back();
    stack.pop_back();
    x->scene_ = o.scene_;
    for (auto* c : x->children_) stack.push_back(c);
  }
  if (o.state_ == LifeState::Awake)
    setHierarchyActive(o, !newParent || newParent->activeInHierarchy_);
}

void World::destroy(GameObject& object, float delay) {
  if (delay > 0.0f) {
    delayedDestroys_.emplace_back(&object, time_.time + delay);
    return;
  }
  if (object.destroying()) return;
  // Held objects are in none of the world's lists, so destruction could not free them:
  // it waits until the instance is taken.
  if (object.held_) {
    object.held_->objectDestroys.emplace_back(&object);
    return;
  }
  object.state_ = LifeState::Destroying;
  objectDestroys_.emplace_back(&object);
  destructionPending_ = true;
}

void World::destroy(Component& component) {
  if (component.destroying()) return;
  if (HeldInstance* held = component.owner_->held_) {
    held->componentDestroys.emplace_back(&component);
    return;
  }
  componentDestroys_.emplace_back(&component);
  destructionPending_ = true;
}

void World::dontDestroyOnLoad(GameObject& object) {
  GameObject* root = object.root();
  if (!keptScene_) keptScene_ = std::make_unique<Scene>("DontDestroyOnLoad", -1);
  if (root->scene_ == keptScene_.get()) return;
  detachFromParent(*root);
  root->parent_ = nullptr;
  std::vector<GameObject*> stack{root};
  while (!stack.empty()) {
    GameObject* x = stack.back();
    stack.pop_back();
    x->scene_ = keptScene_.get();
    for (auto* c : x->children_) stack.push_back(c);
  }
  keptScene_->roots_.push_back(root);
}

void World::tearDown(Component& c, bool objectWasActive) {
  const bool awoken = c.awoken();
  const bool wasEnabled = c.enabled_;
  c.state_ = LifeState::Destroying;
  if (awoken && wasEnabled && objectWasActive) c.onDisable();
  if (awoken) c.onDestroy();
  if (c.routineCount_) stopRoutines(c);
  c.state_ = LifeState::Freed;
  freedComponents_.push_back(&c);
}

void World::destroyNow(GameObject& o) {
  std::vector<GameObject*> kids = o.children_;
  for (auto* k : kids) destroyNow(*k);
  const bool wasActive = o.activeInHierarchy_ && o.state_ != LifeState::Created;
  o.state_ = LifeState::Destroying;
  // By index: a destroy step may add a component (which never takes part).
  for (size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    if (!c.destroying()) tearDown(c, wasActive);
  }
  setActiveInHierarchy(o, false);
  detachFromParent(o);
  o.parent_ = nullptr;
  o.state_ = LifeState::Freed;
  untag(o);
  freedObjects_.push_back(&o);
}

void World::carryOutDestruction() {
  if (!delayedDestroys_.empty()) {
    auto due = [this](const std::pair<Handle<GameObject>, double>& d) {
      return !d.first || time_.time + kTimeEpsilon >= d.second;
    };
    for (auto& d : delayedDestroys_)
      if (due(d) && d.first) destroy(*d.first.get());
    delayedDestroys_.erase(std::remove_if(delayedDestroys_.begin(), delayedDestroys_.end(), due),
                           delayedDestroys_.end());
  }
  if (!destructionPending_) return;
  // Destroy steps may mark more objects and components: drain until nothing is marked, so
  // that nothing is freed before its own destroy step has run.
  while (destructionPending_) {
    destructionPending_ = false;
    // Kept lists, swapped in and out: destruction is not re-entered.
    std::vector<Handle<Component>>& comps = destroyingComponents_;
    comps.clear();
    comps.swap(componentDestroys_);
    for (auto& h : comps)
      if (Component* c = h.get(); c && !c->destroying()) {
        tearDown(*c, c->owner_->activeInHierarchy_);
        if (!c->owner_->destroying()) componentsFreedOn_.emplace_back(c->owner_);
      }
    // The objects marked so far, in the order they were made (the order of the world's
    // list), without walking every object of the world.
    std::vector<Handle<GameObject>>& marked = markedObjects_;
    marked.clear();
    marked.swap(objectDestroys_);
    std::erase_if(marked, [](const Handle<GameObject>& h) {
      const GameObject* o = h.get();
      return !o || o->state_ != LifeState::Destroying;
    });
    std::sort(marked.begin(), marked.end(),
              [](const Handle<GameObject>& a, const Handle<GameObject>& b) {
                return a->creationSequence() < b->creationSequence();
              });
    for (auto& h : marked) {
      GameObject* o = h.get();
      if (!o || o->state_ != LifeState::Destroying) continue;  // torn down with an ancestor
      bool ancestorMarked = false;
      for (GameObject* p = o->parent_; p; p = p->parent_)
        ancestorMarked |= p->state_ == LifeState::Destroying;
      if (!ancestorMarked) destroyNow(*o);
    }
  }
  freeDestroyed();
}

void World::freeDestroyed() {
  // Components first (they are owned by objects), then objects; only what has had its
  // destroy steps goes. Every component of a freed object was freed with it (its destroy
  // steps ran, or it was added on the way out), so the freed components listed are all that
  // leaves the world's list; looking them up there reads none of the components passed.
  if (!freedComponents_.empty()) {
    std::vector<Component*>& freed = freedComponents_;
    for (const Component* c : freed) countComponent(*c, -1);
    if (!startQueue_.empty()) {
      std::sort(freed.begin(), freed.end());
      std::erase_if(startQueue_, [&freed](const Component* c) {
        return std::binary_search(freed.begin(), freed.end(), c);
      });
    }
    if (!sweepInOrder(components_, freed, [](Component* c) { return c; }))
      std::erase_if(components_, [](const Component* c) {
        return c->state_ == LifeState::Freed || c->owner_->state_ == LifeState::Freed;
      });
  }
  // Objects that stay but lost components; a freed object goes with all of its own.
  for (auto& h : componentsFreedOn_)
    if (GameObject* o = h.get(); o && o->state_ != LifeState::Freed)
      o->components_.erase(std::remove_if(o->components_.begin(), o->components_.end(),
                                          [](const std::unique_ptr<Component>& c) {
                                            return c->state_ == LifeState::Freed;
                                          }),
                           o->components_.end());
  componentsFreedOn_.clear();
  if (!freedObjects_.empty()) sweepFreedObjects();
}

void World::sweepFreedObjects() {
  if (!sweepInOrder(objects_, freedObjects_,
                    [](const std::unique_ptr<GameObject>& o) { return o.get(); }))
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) {
      return o->state_ == LifeState::Freed;
    });
}

GameObject* World::find(std::string_view name) const {
  size_t slash = name.find('/');
  if (slash != std::string_view::npos) {
    std::string_view first = name.substr(0, slash);
    for (auto& o : objects_)
      if (!o->parent_ && !o->destroying() && o->name_ == first)
        if (GameObject* f = o->findChild(name.substr(slash + 1)); f && f->activeInHierarchy_)
          return f;
    return nullptr;
  }
  for (auto& o : objects_)
    if (!o->destroying() && o->activeInHierarchy_ && o->name_ == name) return o.get();
  return nullptr;
}

std::vector<GameObject*> World::findGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  findGameObjectsWithTag(tag, out);
  return out;
}

void World::findGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
  out.clear();
  if (tag == GameObject::kUntagged) {
    for (auto& o : objects_)
      if (!o->destroying() && o->activeInHierarchy_ && o->tag_ == tag) out.push_back(o.get());
    return;
  }
  auto it = tagged_.find(tag);
  if (it == tagged_.end()) return;
  for (GameObject* o : it->second)
    if (!o->destroying() && o->activeInHierarchy_) out.push_back(o);
}

namespace {

// Where `object` stands, or would stand, in a list kept in creation order.
std::vector<GameObject*>::iterator placeOf(std::vector<GameObject*>& list,
                                           const GameObject& object) {
  return std::lower_bound(
      list.begin(), list.end(), object.creationSequence(),
      [](const GameObject* o, uint64_t seq) { return o->creationSequence() < seq; });
}

void removeTagged(std::vector<GameObject*>& list, const GameObject& object) {
  auto it = placeOf(list, object);
  if (it != list.end() && *it == &object) list.erase(it);
}

}  // namespace

void World::retag(GameObject& object, const std::string& oldTag) {
  if (object.state_ == LifeState::Freed) return;
  if (object.held_) return;  // an instance made ahead joins the index when taken (takeHeld)
  if (oldTag != GameObject::kUntagged)
    if (auto it = tagged_.find(oldTag); it != tagged_.end()) removeTagged(it->second, object);
  if (object.tag_ == GameObject::kUntagged) return;
  auto& list = tagged_[object.tag_];
  list.insert(placeOf(list, object), &object);
}

void World::untag(GameObject& object) {
  if (object.tag_ == GameObject::kUntagged) return;
  if (auto it = tagged_.find(object.tag_); it != tagged_.end()) removeTagged(it->second, object);
}

std::vector<GameObject*> World::allObjects() const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (!o->destroying()) out.push_back(o.get());
  return out;
}

std::vector<Component*> World::findComponentsOfType(const TypeInfo& type,
                                                    bool includeInactive) const {
  std::vector<Component*> out;
  // Only reflected components can match, and those are counted per class along their lineage.
  if (type.index >= componentsOfType_.size() || componentsOfType_[type.index] == 0) return out;
  for (auto& o : objects_) {
    if (o->destroying() || (!includeInactive && !o->activeInHierarchy_)) continue;
    for (auto& c : o->components_)
      if (!c->destroying() && c->type_ && c->type_->isA(type)) out.push_back(c.get());
  }
  return out;
}

}  // namespace ft
