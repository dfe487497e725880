#include "platform/engine/core/world.h"

#include <algorithm>
#include <array>

#include "platform/engine/content/content.h"
#include "platform/engine/content/scene_builder.h"
#include "platform/engine/reflect/type_info.h"

namespace ft {

namespace {
constexpr double kTimeEpsilon = 1e-9;
constexpr int kMaxFixedStepsPerFrame = 10;
}  // namespace

struct World::RoutineEntry {
  RoutineState state;
  Routine::Handle handle;
  Handle<Component> owner;
  Component* ownerRaw = nullptr;
  std::string name;
  RoutineId id = 0;
  bool running = false;
  bool dead = false;
};

// Routine entries live in chunks and are used again once their routine has ended, so that
// starting a routine in play costs no allocation and the scheduler walks entries that lie
// together in memory.
struct World::RoutineChunk {
  std::array<RoutineEntry, 64> entries;
};

struct World::Invocation {
  Handle<Component> target;
  Component* targetRaw = nullptr;
  const OpInfo* op = nullptr;
  std::function<void()> call;
  double due = 0.0;
  uint64_t seq = 0;
};

struct World::PendingLoad {
  std::string name;
  int buildIndex = -1;
  LoadMode mode = LoadMode::Single;
  int framesLeft = 0;
};

World::World(WorldOptions options)
    : content_(std::move(options.content)),
      prefs_(options.prefs ? std::move(options.prefs) : Preferences::inMemory()),
      random_(options.seed) {}

World::~World() {
  tearingDown_ = true;
  // Objects first: their destroy steps may still talk to services and the store.
  std::vector<GameObject*> roots;
  for (auto& o : objects_)
    if (!o->parent_) roots.push_back(o.get());
  for (auto* r : roots) destroyNow(*r);
  objects_.clear();
  components_.clear();
  for (RoutineEntry* r : routines_)
    if (r->handle) r->handle.destroy();
  routines_.clear();
  invocations_.clear();
  for (auto it = serviceOrder_.rbegin(); it != serviceOrder_.rend(); ++it)
    services_.erase(typeid(**it));
  services_.clear();
  // Cannot throw: what still fails is reported, write by write, when the store closes.
  if (prefs_) prefs_->tryCommit();
}

void World::stepFrames(int frames, float realDt) {
  for (int i = 0; i < frames; ++i) step(realDt);
}

void World::step(float realDt) {
  // Clocks.
  time_.frameCount += 1;
  time_.unscaledDeltaTime = realDt;
  time_.unscaledTime += realDt;
  time_.deltaTime = std::min(realDt, time_.maximumDeltaTime) * time_.timeScale;
  // Smoothed game time: a frame in which the game clock stands still has none, so what
  // advances by it (count-ups) holds while paused instead of creeping on a decaying average;
  // the smoothing starts afresh after such a frame.
  time_.smoothDeltaTime =
      time_.frameCount == 1 || time_.deltaTime == 0.0f || time_.smoothDeltaTime == 0.0f
          ? time_.deltaTime
          : time_.smoothDeltaTime * 0.8f + time_.deltaTime * 0.2f;
  time_.time += time_.deltaTime;

  // 1. Carry out scene loads that are due.
  carryOutLoads();
  for (auto* s : serviceOrder_) s->beginFrame();

  // 2. Start steps, until nothing new is waiting.
  runStarts();

  // 3. Fixed steps and physics, in game time.
  runFixed();

  // 4. Frame steps; components added during the pass wait for their start step.
  for (size_t i = 0, n = components_.size(); i < n; ++i) {
    Component* c = components_[i];
    if (c->steps(Component::kUpdateStep)) c->update();
  }
  runRoutines();
  runInvokes();

  // 5. Late frame steps.
  for (size_t i = 0, n = components_.size(); i < n; ++i) {
    Component* c = components_[i];
    if (c->steps(Component::kLateUpdateStep)) c->lateUpdate();
  }

  // 6. Destroy what is due, then keep the frame's preference writes.
  carryOutDestruction();
  for (auto* s : serviceOrder_) s->endFrame();
  // A store that cannot be saved keeps the writes pending for the next frame's commit; the
  // command decides when to give up (see Preferences::commitFailure).
  prefs_->tryCommit();
  if (onFrameEnd) onFrameEnd(*this);
}

void World::runStarts() {
  while (!startQueue_.empty()) {
    std::vector<Component*> batch;
    batch.swap(startQueue_);
    for (Component* c : batch) {
      c->startQueued_ = false;
      if (c->started_ || c->destroying_ || !c->enabled_ || !c->owner_->activeInHierarchy_) continue;
      c->started_ = true;
      c->start();
    }
  }
}

void World::runFixed() {
  if (time_.timeScale <= 0.0f) return;
  fixedAccumulator_ += time_.deltaTime;
  const float frameDelta = time_.deltaTime;
  int steps = 0;
  while (fixedAccumulator_ + kTimeEpsilon >= time_.fixedDeltaTime &&
         steps < kMaxFixedStepsPerFrame) {
    fixedAccumulator_ -= time_.fixedDeltaTime;
    ++steps;
    time_.deltaTime = time_.fixedDeltaTime;
    for (size_t i = 0, n = components_.size(); i < n; ++i) {
      Component* c = components_[i];
      if (c->steps(Component::kFixedUpdateStep)) c->fixedUpdate();
    }
    for (auto* s : serviceOrder_) s->fixedStep(time_.fixedDeltaTime);
  }
  if (steps == kMaxFixedStepsPerFrame) fixedAccumulator_ = 0.0;
  time_.deltaTime = frameDelta;
}

// ---- objects ----

GameObject* World::adopt(std::unique_ptr<GameObject> object) {
  objects_.push_back(std::move(object));
  return objects_.back().get();
}

GameObject& World::createObject(std::string name, GameObject* parent) {
  GameObject* o = adopt(std::make_unique<GameObject>(*this, std::move(name)));
  if (parent) {
    o->parent_ = parent;
    o->scene_ = parent->scene_;
    parent->children_.push_back(o);
  } else {
    attachRoot(*o, nullptr);
  }
  o->lifecycleLive_ = true;
  setActiveInHierarchy(*o, o->activeSelf_ && (!parent || parent->activeInHierarchy_));
  return *o;
}

GameObject& World::createDetached(std::string name, GameObject* parent) {
  GameObject* o = adopt(std::make_unique<GameObject>(*this, std::move(name)));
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
    o->lifecycleLive_ = true;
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

GameObject* World::instantiateAt(const Template& t, const std::pair<glm::vec3, glm::quat>* pose,
                                 GameObject* parent) {
  GameObject* root = SceneBuilder(*this).buildTemplate(t, parent);
  if (!parent) attachRoot(*root, nullptr);
  if (pose) root->transform().setPositionAndRotation(pose->first, pose->second);
  activateNew(*root);
  return root;
}

void World::setActiveInHierarchy(GameObject& o, bool active) {
  o.activeInHierarchy_ = active;
  for (auto& c : o.components_) c->ownerActive_ = active;
}

void World::componentAdded(Component& c) {
  components_.push_back(&c);
  GameObject& o = *c.owner_;
  c.ownerActive_ = o.activeInHierarchy_;
  if (!o.lifecycleLive_ || !o.activeInHierarchy_) return;
  c.awoken_ = true;
  c.awake();
  if (c.enabled_ && o.activeInHierarchy_) {
    c.onEnable();
    if (!c.started_ && !c.startQueued_) c.startQueued_ = true, startQueue_.push_back(&c);
  }
}

void World::setHierarchyActive(GameObject& o, bool parentActive) {
  bool now = parentActive && o.activeSelf_ && !o.destroying_;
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
    if (!c || c->destroying_) continue;
    if (now) {
      if (!o.activeInHierarchy_) break;
      if (!c->awoken_) c->awoken_ = true, c->awake();
      if (c->enabled_ && o.activeInHierarchy_) {
        c->onEnable();
        if (!c->started_ && !c->startQueued_) c->startQueued_ = true, startQueue_.push_back(c);
      }
    } else {
      if (c->awoken_ && c->enabled_) c->onDisable();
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
  if (!o.lifecycleLive_) return;
  setHierarchyActive(o, !o.parent_ || o.parent_->activeInHierarchy_);
}

void World::componentEnabledChanged(Component& c) {
  GameObject& o = *c.owner_;
  if (!o.lifecycleLive_ || !o.activeInHierarchy_ || !c.awoken_ || c.destroying_) return;
  if (c.enabled_) {
    c.onEnable();
    if (!c.started_ && !c.startQueued_) c.startQueued_ = true, startQueue_.push_back(&c);
  } else {
    c.onDisable();
  }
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
  if (o.lifecycleLive_) setHierarchyActive(o, !newParent || newParent->activeInHierarchy_);
}

void World::destroy(GameObject& object, float delay) {
  if (delay > 0.0f) {
    delayedDestroys_.emplace_back(&object, time_.time + delay);
    return;
  }
  if (object.destroying_) return;
  object.destroying_ = true;
  destructionPending_ = true;
}

void World::destroy(Component& component) {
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

void World::destroyNow(GameObject& o) {
  std::vector<GameObject*> kids = o.children_;
  for (auto* k : kids) destroyNow(*k);
  bool wasActive = o.activeInHierarchy_ && o.lifecycleLive_;
  o.destroying_ = true;
  for (auto& c : o.components_) {
    if (c->destroying_) continue;
    c->destroying_ = true;
    if (wasActive && c->awoken_ && c->enabled_) c->onDisable();
    if (c->awoken_) c->onDestroy();
    if (c->routineCount_) stopRoutines(*c);
  }
  setActiveInHierarchy(o, false);
  detachFromParent(o);
  o.parent_ = nullptr;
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
  // Destroy steps may mark more objects; carry those out in the same frame.
  for (int pass = 0; destructionPending_ && pass < 8; ++pass) {
    destructionPending_ = false;
    // Kept lists, swapped in and out: destruction is not re-entered.
    std::vector<Handle<Component>>& comps = destroyingComponents_;
    comps.clear();
    comps.swap(componentDestroys_);
    for (auto& h : comps) {
      Component* c = h.get();
      if (!c || c->destroying_) continue;
      c->destroying_ = true;
      if (c->awoken_ && c->enabled_ && c->owner_->activeInHierarchy_) c->onDisable();
      if (c->awoken_) c->onDestroy();
      if (c->routineCount_) stopRoutines(*c);
    }
    std::vector<GameObject*>& marked = markedObjects_;
    marked.clear();
    for (auto& o : objects_)
      if (o->destroying_ && o->lifecycleLive_) marked.push_back(o.get());
    for (auto* o : marked) {
      bool ancestorMarked = false;
      for (GameObject* p = o->parent_; p; p = p->parent_) ancestorMarked |= p->destroying_;
      if (!ancestorMarked) destroyNow(*o);
    }
    for (auto* o : marked) o->lifecycleLive_ = false;
  }
  freeDestroyed();
}

void World::freeDestroyed() {
  // Components first (they are owned by objects), then objects.
  auto going = [](Component* c) { return c->destroying_; };
  components_.erase(std::remove_if(components_.begin(), components_.end(), going),
                    components_.end());
  startQueue_.erase(std::remove_if(startQueue_.begin(), startQueue_.end(), going),
                    startQueue_.end());
  for (auto& o : objects_)
    if (!o->destroying_)
      o->components_.erase(
          std::remove_if(o->components_.begin(), o->components_.end(),
                         [](const std::unique_ptr<Component>& c) { return c->destroying_; }),
          o->components_.end());
  objects_.erase(
      std::remove_if(objects_.begin(), objects_.end(),
                     [](const std::unique_ptr<GameObject>& o) { return o->destroying_; }),
      objects_.end());
}

// ---- lookups ----

GameObject* World::find(std::string_view name) const {
  size_t slash = name.find('/');
  if (slash != std::string_view::npos) {
    std::string_view first = name.substr(0, slash);
    for (auto& o : objects_)
      if (!o->parent_ && !o->destroying_ && o->name_ == first)
        if (GameObject* f = o->findChild(name.substr(slash + 1)); f && f->activeInHierarchy_)
          return f;
    return nullptr;
  }
  for (auto& o : objects_)
    if (!o->destroying_ && o->activeInHierarchy_ && o->name_ == name) return o.get();
  return nullptr;
}

std::vector<GameObject*> World::findGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  findGameObjectsWithTag(tag, out);
  return out;
}

void World::findGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
  out.clear();
  for (auto& o : objects_)
    if (!o->destroying_ && o->activeInHierarchy_ && o->tag_ == tag) out.push_back(o.get());
}

std::vector<GameObject*> World::allObjects() const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (!o->destroying_) out.push_back(o.get());
  return out;
}

std::vector<Component*> World::findComponentsOfType(const TypeInfo& type,
                                                    bool includeInactive) const {
  std::vector<Component*> out;
  for (auto& o : objects_) {
    if (o->destroying_ || (!includeInactive && !o->activeInHierarchy_)) continue;
    for (auto& c : o->components_)
      if (!c->destroying_ && c->type_ && c->type_->isA(type)) out.push_back(c.get());
  }
  return out;
}

// ---- scenes ----

Scene& World::createScene(std::string name) {
  scenes_.push_back(std::make_unique<Scene>(std::move(name), -1));
  Scene& s = *scenes_.back();
  if (!activeScene_) activeScene_ = &s;
  return s;
}

std::vector<Scene*> World::loadedScenes() const {
  std::vector<Scene*> out;
  for (auto& s : scenes_) out.push_back(s.get());
  return out;
}

bool World::isSceneLoaded(std::string_view name) const {
  for (auto& s : scenes_)
    if (s->name() == name) return true;
  return false;
}

bool World::loadScene(std::string_view name, LoadMode mode) {
  int index = content_ ? content_->buildIndex(name) : -1;
  if (index < 0) {
    log_.error("Scene '" + std::string(name) + "' is not in the build list");
    return false;
  }
  pendingLoads_.push_back({std::string(name), index, mode, 0});
  return true;
}

bool World::loadScene(int buildIndex, LoadMode mode) {
  if (!content_ || buildIndex < 0 || buildIndex >= static_cast<int>(content_->buildList().size())) {
    log_.error("No scene at build position " + std::to_string(buildIndex));
    return false;
  }
  pendingLoads_.push_back({content_->buildList()[buildIndex], buildIndex, mode, 0});
  return true;
}

bool World::loadSceneAsync(std::string_view name, LoadMode mode) {
  if (!loadScene(name, mode)) return false;
  pendingLoads_.back().framesLeft = kAsyncLoadFrames;
  return true;
}

void World::carryOutLoads() {
  if (pendingLoads_.empty()) return;
  std::vector<PendingLoad> due;
  std::vector<PendingLoad> later;
  for (auto& l : pendingLoads_) {
    if (l.framesLeft <= 0)
      due.push_back(l);
    else
      later.push_back({l.name, l.buildIndex, l.mode, l.framesLeft - 1});
  }
  pendingLoads_ = std::move(later);
  for (auto& l : due) performLoad(l);
}

Scene& World::loadSceneNow(std::string_view name, LoadMode mode) {
  int index = content_ ? content_->buildIndex(name) : -1;
  if (index < 0) throw ContentError("Scene '" + std::string(name) + "' is not in the build list");
  performLoad({std::string(name), index, mode, 0});
  return *scenes_.back();
}

void World::performLoad(const PendingLoad& load) {
  if (load.mode == LoadMode::Single) {
    std::vector<GameObject*> roots;
    for (auto& s : scenes_)
      for (auto* r : s->roots_) roots.push_back(r);
    for (auto* r : roots) destroyNow(*r);
    for (auto& o : objects_)
      if (o->destroying_) o->lifecycleLive_ = false;
    freeDestroyed();
    scenes_.clear();
    activeScene_ = nullptr;
    time_.levelLoadTime = time_.time;
  }
  const SceneDesc* desc = content_->scene(load.name);
  scenes_.push_back(std::make_unique<Scene>(load.name, load.buildIndex));
  Scene& scene = *scenes_.back();
  if (!activeScene_) activeScene_ = &scene;
  std::vector<GameObject*> roots = SceneBuilder(*this).buildScene(*desc, scene);
  for (auto* s : serviceOrder_) s->sceneLoaded(scene);
  for (auto* r : roots) activateNew(*r);
}

// ---- routines ----

RoutineId World::startRoutine(Component& owner, std::string name, Routine routine) {
  if (!routine) return 0;
  if (owner.destroying_ || !owner.owner_->activeInHierarchy_) {
    log_.error("Routine '" + name + "' could not start: its object is inactive");
    return 0;
  }
  RoutineEntry& r = newRoutineEntry();
  r.handle = routine.release();
  r.handle.promise().state = &r.state;
  r.owner = &owner;
  r.ownerRaw = &owner;
  r.name = std::move(name);
  r.id = nextRoutineId_++;
  routines_.push_back(&r);
  ++owner.routineCount_;
  resume(r);
  return r.id;
}

void World::resume(RoutineEntry& r) {
  r.running = true;
  r.state.wait = RoutineState::Wait::Running;
  r.handle.resume();
  r.running = false;
  if (r.dead || r.handle.done()) {
    if (!r.dead) {
      r.dead = true;
      if (Component* c = r.owner.get()) --c->routineCount_;
    }
    routinesEnded_ = true;
    r.handle.destroy();
    r.handle = {};
    return;
  }
  if (r.state.wait == RoutineState::Wait::NextFrame)
    r.state.readyFrame = time_.frameCount + 1;
  else if (r.state.wait == RoutineState::Wait::Seconds)
    r.state.resumeAt = time_.time + r.state.seconds;
}

void World::runRoutines() {
  for (size_t i = 0, n = routines_.size(); i < n; ++i) {
    RoutineEntry& r = *routines_[i];
    if (r.dead || r.running) continue;
    bool due =
        (r.state.wait == RoutineState::Wait::NextFrame && time_.frameCount >= r.state.readyFrame) ||
        (r.state.wait == RoutineState::Wait::Seconds &&
         time_.time + kTimeEpsilon >= r.state.resumeAt);
    if (due) resume(r);
  }
  // The sweep is a pass over every routine: only after one has ended.
  if (!routinesEnded_) return;
  routinesEnded_ = false;
  size_t kept = 0;
  for (RoutineEntry* r : routines_) {
    if (r->dead && !r->running)
      recycle(*r);
    else
      routines_[kept++] = r;
  }
  routines_.resize(kept);
}

World::RoutineEntry& World::newRoutineEntry() {
  if (freeRoutines_.empty()) {
    routineChunks_.push_back(std::make_unique<RoutineChunk>());
    auto& entries = routineChunks_.back()->entries;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) freeRoutines_.push_back(&*it);
  }
  RoutineEntry* r = freeRoutines_.back();
  freeRoutines_.pop_back();
  return *r;
}

void World::recycle(RoutineEntry& r) {
  r.state = {};
  r.handle = {};
  r.owner.reset();
  r.ownerRaw = nullptr;
  r.name.clear();
  r.id = 0;
  r.running = false;
  r.dead = false;
  freeRoutines_.push_back(&r);
}

void World::stopEntry(RoutineEntry& r) {
  if (r.dead) return;
  r.dead = true;
  routinesEnded_ = true;
  if (Component* c = r.owner.get()) --c->routineCount_;
  // A routine stopped from inside its own step is destroyed once that step returns.
  if (!r.running && r.handle) {
    r.handle.destroy();
    r.handle = {};
  }
}

void World::stopRoutine(Component& owner, std::string_view name) {
  for (auto& r : routines_)
    if (r->ownerRaw == &owner && !r->dead && r->name == name) stopEntry(*r);
}

void World::stopRoutine(RoutineId id) {
  for (auto& r : routines_)
    if (r->id == id) stopEntry(*r);
}

void World::stopRoutines(Component& owner) {
  for (auto& r : routines_)
    if (r->ownerRaw == &owner && !r->dead) stopEntry(*r);
}

size_t World::runningRoutines() const {
  size_t n = 0;
  for (auto& r : routines_) n += !r->dead;
  return n;
}

// ---- delayed calls ----

void World::invoke(Component& target, const OpInfo& op, float delay) {
  invocations_.push_back({&target, &target, &op, {}, time_.time + delay, nextInvocationSeq_++});
}

void World::invoke(Component& target, std::function<void()> call, float delay) {
  invocations_.push_back(
      {&target, &target, nullptr, std::move(call), time_.time + delay, nextInvocationSeq_++});
}

void World::cancelInvoke(Component& target, std::string_view opName) {
  invocations_.erase(std::remove_if(invocations_.begin(), invocations_.end(),
                                    [&](const Invocation& i) {
                                      return i.targetRaw == &target &&
                                             (opName.empty() || (i.op && i.op->name == opName));
                                    }),
                     invocations_.end());
}

void World::runInvokes() {
  if (invocations_.empty()) return;
  // Not re-entered (only the frame calls it): the list keeps its storage between frames.
  std::vector<Invocation>& due = dueInvocations_;
  due.clear();
  auto isDue = [this](const Invocation& i) { return time_.time + kTimeEpsilon >= i.due; };
  for (auto& i : invocations_)
    if (isDue(i)) due.push_back(i);
  if (due.empty()) return;
  invocations_.erase(std::remove_if(invocations_.begin(), invocations_.end(), isDue),
                     invocations_.end());
  std::sort(due.begin(), due.end(), [](const Invocation& a, const Invocation& b) {
    return a.due != b.due ? a.due < b.due : a.seq < b.seq;
  });
  for (auto& i : due) {
    Component* c = i.target.get();
    if (!c || c->destroying_) continue;  // cancelled with its component
    if (i.op)
      i.op->call(*c, {});
    else
      i.call();
  }
  due.clear();
}

}  // namespace ft
