#pragma once
// The World owns everything of one run: scenes, objects, components, clocks, timed
// routines, delayed calls, the preferences store, the log, the random generator and the
// services. One call of step() is one frame, in this order:
//   1. pending scene loads are carried out (awake and enable steps of the new objects);
//   2. start steps of every component not yet started, repeated until none is left, so a
//      component activated inside another's start step starts before any frame step;
//   3. fixed steps and the physics step in game time (none while the clock speed is 0);
//   4. frame steps, then due timed routines, then due delayed calls;
//   5. late frame steps;
//   6. destruction of what is due; then the preferences store commits the frame's writes.
// Objects created during a phase take part from the next phase that starts them.

#include <deque>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/routine.h"
#include "platform/engine/core/run_value.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/core/signal.h"
#include "platform/engine/core/string_hash.h"
#include "platform/engine/core/time.h"
#include "platform/engine/core/world_service.h"
#include "platform/engine/log/log.h"
#include "platform/engine/prefs/preferences.h"
#include "platform/engine/random/random.h"

namespace ft {

class Content;
struct Template;
struct OpInfo;
struct TypeInfo;

enum class LoadMode { Single, Additive };

// An instance made ahead and held outside the world (World::prepareInstances).
struct HeldInstance {
  GameObject* root = nullptr;
  std::vector<std::unique_ptr<GameObject>> objects;  // in creation order
  std::vector<Component*> components;                // in the order they were added
  // Destroyed while held (a prepared() step): carried out once taken, as if asked then.
  std::vector<Handle<GameObject>> objectDestroys;
  std::vector<Handle<Component>> componentDestroys;
};

struct WorldOptions {
  std::shared_ptr<const Content> content;  // may be empty for engine tests
  std::unique_ptr<Preferences> prefs;      // default: an in-memory store
  uint64_t seed = 0;
};

class World {
 public:
  explicit World(WorldOptions options = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // One frame of `realDt` seconds of real time.
  void step(float realDt);
  void stepFrames(int frames, float realDt);

  // The World whose step, load, teardown or object creation runs now, or else the last one
  // that ran any; per-run values (RunValue, RunInstance) resolve through it. Null when no
  // World exists.
  static World* inUse() { return inUse_; }

  // The table every handle to this world's objects and components resolves through.
  const HandleTable& handles() const { return handles_; }

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Preferences& prefs() { return *prefs_; }
  Log& log() { return log_; }
  Random& random() { return random_; }
  const Content* content() const { return content_.get(); }
  std::shared_ptr<const Content> sharedContent() const { return content_; }

  // A service is looked up many times a frame (every soldier asks for Physics), so each
  // class gets a slot of its own, numbered on its first lookup, in a flat cache beside the
  // owning map. The cache is left alone while the World is torn down, when services go away.
  template <class S>
  S& service() {
    const size_t slot = serviceSlot<S>();
    if (WorldService* cached = cachedService(slot)) return static_cast<S&>(*cached);
    auto it = services_.find(typeid(S));
    if (it == services_.end()) {
      auto s = std::make_unique<S>(*this);
      serviceOrder_.push_back(s.get());
      it = services_.emplace(typeid(S), std::move(s)).first;
    }
    cacheService(slot, *it->second);
    return static_cast<S&>(*it->second);
  }
  template <class S>
  S* findService() const {
    const size_t slot = serviceSlot<S>();
    if (WorldService* cached = cachedService(slot)) return static_cast<S*>(cached);
    auto it = services_.find(typeid(S));
    if (it == services_.end()) return nullptr;
    cacheService(slot, *it->second);
    return static_cast<S*>(it->second.get());
  }

  // Objects. New objects go into the active scene (or under `parent`).
  GameObject& createObject(std::string name, GameObject* parent = nullptr);
  GameObject* instantiate(const Template& t, glm::vec3 position, glm::quat rotation,
                          GameObject* parent = nullptr);
  GameObject* instantiate(const Template& t, GameObject* parent = nullptr);
  // Builds `count` instances of `t` now and holds them outside the world (in none of its
  // lists, lookups or steps), so that a later instantiate(t) without a parent takes one
  // instead of building it in that frame: a level made ahead, behind its loading screen,
  // what its frames will spawn, and the spawning frame pays only for placing and activating.
  // A taken instance is the tree a build would have made at that moment, and it joins the
  // world's lists then, in the order that build would have. Held instances are dropped when a
  // load replaces the scenes, and with the world. A template that does not build is not held
  // (its instantiation reports the fault as before).
  void prepareInstances(const Template& t, int count);
  size_t preparedInstances(const Template& t) const;
  // Marks for destruction at the end of this frame, or after `delay` seconds of game time.
  void destroy(GameObject& object, float delay = 0.0f);
  void destroy(Component& component);
  void dontDestroyOnLoad(GameObject& object);

  // Lookups over the loaded scenes, in load order.
  GameObject* find(std::string_view name) const;  // active objects only
  std::vector<GameObject*> findGameObjectsWithTag(std::string_view tag) const;  // active only
  // The same into `out` (replaced), which keeps its storage: for lookups made every frame.
  void findGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
  std::vector<GameObject*> allObjects() const;
  template <class T>
  T* findObjectOfType(bool includeInactive = false) const {
    if (!mayHoldComponentsOf<T>()) return nullptr;
    for (auto& o : objects_)
      if (!o->destroying() && (includeInactive || o->activeInHierarchy_))
        for (auto& c : o->components_)
          if (auto* t = componentAs<T>(c.get()))
            if (includeInactive || c->enabled()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    findObjectsOfType(out, includeInactive);
    return out;
  }
  // The same into `out` (replaced), which keeps its storage: for lookups made every frame.
  template <class T>
  void findObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
    out.clear();
    if (!mayHoldComponentsOf<T>()) return;
    for (auto& o : objects_)
      if (!o->destroying() && (includeInactive || o->activeInHierarchy_))
        for (auto& c : o->components_)
          if (auto* t = componentAs<T>(c.get()))
            if (includeInactive || c->enabled()) out.push_back(t);
  }
  std::vector<Component*> findComponentsOfType(const TypeInfo& type, bool includeInactive) const;
  // False when no component of the world (live, or freed at this frame's end) can be a T:
  // lookups of a class with no instance (a controller made on first use) skip the walk of
  // every object. Counted per reflected class along each component's lineage; a component
  // outside the reflection could be anything, so while one lives every lookup walks.
  template <class T>
  bool mayHoldComponentsOf() const {
    if constexpr (std::is_base_of_v<Component, T>) {
      const detail::TypeQuery& q = detail::typeQuery<T>();
      if (q.type && unreflectedComponents_ == 0)
        return q.index < componentsOfType_.size() && componentsOfType_[q.index] != 0;
    }
    return true;
  }

  // Scenes. Names are looked up in the build list only; an unknown name is an error
  // (logged, nothing loads), never a path.
  bool loadScene(std::string_view name, LoadMode mode = LoadMode::Single);
  bool loadScene(int buildIndex, LoadMode mode = LoadMode::Single);
  bool loadSceneAsync(std::string_view name, LoadMode mode = LoadMode::Single);
  // Builds a scene description from the content at once (engine tests, tools).
  Scene& loadSceneNow(std::string_view name, LoadMode mode = LoadMode::Single);
  Scene* activeScene() const { return activeScene_; }
  std::vector<Scene*> loadedScenes() const;
  bool isSceneLoaded(std::string_view name) const;
  // An empty scene made by code (tests, headless tools).
  Scene& createScene(std::string name);
  static constexpr int kAsyncLoadFrames = 2;

  // Routines and delayed calls (used by Component).
  RoutineId startRoutine(Component& owner, std::string name, Routine routine);
  void stopRoutine(Component& owner, std::string_view name);
  void stopRoutine(RoutineId id);
  void stopRoutines(Component& owner);
  size_t runningRoutines() const;
  void invoke(Component& target, const OpInfo& op, float delay);
  void invoke(Component& target, std::function<void()> call, float delay);
  void cancelInvoke(Component& target, std::string_view opName);

  // Called at the very end of every frame, while the Subscription lives: a viewer (the window)
  // draws the World as the frame left it. It reads only; it must not change or step the World.
  Subscription onFrameEnd(std::function<void(World&)> listener) {
    return frameEnded_.subscribe(std::move(listener));
  }

  // Called with every object whose transform changed and that has transform observers in
  // its subtree (see GameObject::addTransformObserver); listeners keep the Subscription.
  Subscription onTransformChanged(std::function<void(GameObject&)> listener) {
    return transformChanged_.subscribe(std::move(listener));
  }

 private:
  friend class GameObject;
  friend class RunValueDecl;
  friend class Component;
  friend class SceneBuilder;

  struct RoutineEntry;
  struct RoutineChunk;
  struct RoutineSlot;
  struct Invocation;
  struct PendingLoad;

  // Lifecycle notices from GameObject and Component.
  void activeChanged(GameObject& object);
  void componentEnabledChanged(Component& c);
  void componentAdded(Component& c);
  // Moves `object` (and its branch) under `newParent` (null: a root of its scene), then
  // brings its activity in line with the new parent's. GameObject::setParent keeps the world
  // pose around this call.
  void reparent(GameObject& object, GameObject* newParent);
  void objectTransformChanged(GameObject& object) { transformChanged_.emit(object); }

  // Content building: objects made inactive and outside the lifecycle, then placed and
  // activated once the whole tree and its references exist.
  GameObject& createDetached(std::string name, GameObject* parent);
  void attachRoot(GameObject& object, Scene* scene);
  void activateNew(GameObject& root);

  void carryOutLoads();
  void performLoad(const PendingLoad& load);
  void runStarts();
  void runFixed();
  void runRoutines();
  void runInvokes();
  void carryOutDestruction();
  void freeDestroyed();
  void sweepFreedObjects();
  GameObject* instantiateAt(const Template& t, const std::pair<glm::vec3, glm::quat>* pose,
                            GameObject* parent);
  void use() { inUse_ = this; }
  void* runValue(const RunValueDecl& decl);

  void enableStep(Component& c);
  void disableStep(Component& c);
  // Disable (when it was running) and destroy steps of one component, then Freed.
  void tearDown(Component& c, bool objectWasActive);
  // Tears down `object` and everything under it at once, children first.
  void destroyNow(GameObject& object);
  // The index of tagged objects (all but "Untagged"), each list in creation order, so a tag
  // lookup reads the few objects of that tag rather than the whole world.
  friend class GameObject;
  void retag(GameObject& object, const std::string& oldTag);
  void untag(GameObject& object);
  void setHierarchyActive(GameObject& object, bool parentActive);
  // Sets the flag on the object and the copy its components keep for the frame loop.
  void setActiveInHierarchy(GameObject& object, bool active);
  // Runs the step of the routine in routines_[slot]; frees it when it ended or was stopped.
  // Inline: defined beside the frame's pass, its only callers.
  inline void resume(size_t slot);
  RoutineEntry& newRoutineEntry();
  void recycle(RoutineEntry& r);
  void stopEntry(RoutineSlot& slot);
  void detachFromParent(GameObject& object);
  // Into the world's list, or into `held` (the instance made ahead it belongs to).
  GameObject* adopt(std::unique_ptr<GameObject> object, HeldInstance* held);
  Scene* sceneByBuildIndex(int index);

  HandleTable handles_;  // first member: it outlives everything that registers in it
  WorldOptions options_;
  std::shared_ptr<const Content> content_;
  std::unique_ptr<Preferences> prefs_;
  Log log_;
  Random random_;
  Time time_;
  double fixedAccumulator_ = 0.0;

  std::vector<std::unique_ptr<Scene>> scenes_;
  std::unique_ptr<Scene> keptScene_;  // objects that survive loads
  Scene* activeScene_ = nullptr;
  std::vector<PendingLoad> pendingLoads_;

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::unordered_map<std::string, std::vector<GameObject*>, StringHash, std::equal_to<>> tagged_;
  std::vector<Component*> components_;  // live components in creation order
  // Instances made ahead (prepareInstances). Their objects are marked with their instance
  // (GameObject::held_), so they, and whatever is added to them before they are taken (a
  // component, a child, a tag), stay out of the lists above until then. `staging_` is the
  // instance being built, which takes the objects made without a parent.
  std::unordered_map<const Template*, std::vector<std::unique_ptr<HeldInstance>>> held_;
  HeldInstance* staging_ = nullptr;
  int preparing_ = 0;  // nesting of prepareInstances through prepared() steps
  GameObject* takeHeld(const Template& t);
  // How many of components_ have each reflected class in their lineage (by TypeInfo::index),
  // and how many are outside the reflection: see mayHoldComponentsOf.
  std::vector<uint32_t> componentsOfType_;
  size_t unreflectedComponents_ = 0;
  void countComponent(const Component& c, int delta);
  std::vector<Component*> startQueue_;
  std::vector<Component*> startBatch_;
  bool destructionPending_ = false;
  std::vector<std::pair<Handle<GameObject>, double>> delayedDestroys_;
  std::vector<Handle<Component>> componentDestroys_;
  std::vector<Handle<Component>> destroyingComponents_;
  std::vector<Handle<GameObject>> markedObjects_;
  std::vector<Handle<GameObject>> objectDestroys_;     // marked by destroy(), not yet carried out
  std::vector<Handle<GameObject>> componentsFreedOn_;  // live objects that lost a component
  std::vector<Component*> freedComponents_;            // since the last freeDestroyed()
  std::vector<GameObject*> freedObjects_;              // since the last freeDestroyed()
  uint64_t nextObjectSequence_ = 0;
  uint64_t nextComponentSequence_ = 0;

  // Running routines in start order: the frame's pass reads this array and each routine's
  // own frame (its promise holds the wait), never the entry. A null handle is a routine that
  // ended or was stopped, dropped by the next sweep.
  struct RoutineSlot {
    Routine::Handle handle;
    RoutineEntry* entry;
  };
  std::vector<RoutineSlot> routines_;
  std::vector<std::unique_ptr<RoutineChunk>> routineChunks_;
  std::vector<RoutineEntry*> freeRoutines_;
  bool routinesEnded_ = false;  // some routine has ended since the last sweep
  uint64_t nextRoutineId_ = 1;
  std::vector<Invocation> invocations_;
  std::vector<Invocation> dueInvocations_;
  // Kept copies for setHierarchyActive, one per level of nesting (a deque: deeper levels
  // are added while shallower ones are in use).
  struct ActivationScratch {
    std::vector<Handle<Component>> components;
    std::vector<Handle<GameObject>> children;
  };
  std::deque<ActivationScratch> activationScratch_;
  size_t activationDepth_ = 0;
  uint64_t nextInvocationSeq_ = 0;

  Signal<GameObject&> transformChanged_;
  Signal<World&> frameEnded_;
  std::unordered_map<const RunValueDecl*, void*> runValues_;
  static inline World* inUse_ = nullptr;
  static size_t nextServiceSlot();
  template <class S>
  static size_t serviceSlot() {
    static const size_t slot = nextServiceSlot();
    return slot;
  }
  WorldService* cachedService(size_t slot) const {
    return slot < serviceCache_.size() ? serviceCache_[slot] : nullptr;
  }
  void cacheService(size_t slot, WorldService& service) const;
  std::map<std::type_index, std::unique_ptr<WorldService>> services_;
  std::vector<WorldService*> serviceOrder_;
  mutable std::vector<WorldService*> serviceCache_;  // by serviceSlot<S>(); null if not yet
  bool tearingDown_ = false;
};

}  // namespace ft
