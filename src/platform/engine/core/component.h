#pragma once
// Base of every component. The World calls the lifecycle steps in the frame order of the
// loop (see world.h); components own their timed routines and delayed calls, which die with
// them.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/handle.h"
#include "platform/engine/core/lifecycle.h"
#include "platform/engine/core/routine.h"
#include "platform/engine/core/run_value.h"

namespace ft {

class Collider;
struct Collision;
struct TypeInfo;
class World;

using RoutineId = uint64_t;

class Component : public EngineObject {
 public:
  Component() = default;
  ~Component() override;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const { return owner_->transform(); }
  World& world() const { return owner_->world(); }
  const TypeInfo* typeInfo() const { return type_; }
  // Identity checks behind getComponent: is this component's reflected class `type`, found
  // at `depth` of its declared base chain? (See componentAs.)
  bool reflectedLineage() const { return lineage_ != nullptr; }
  bool isOfType(const TypeInfo* type, uint32_t depth) const {
    return depth < lineageSize_ && lineage_[depth] == type;
  }

  // Rises with every component the World takes in: the order of its list of components.
  uint64_t creationSequence() const { return sequence_; }

  bool enabled() const { return enabled_; }
  void setEnabled(bool e);
  bool isActiveAndEnabled() const { return enabled_ && owner_->activeInHierarchy(); }
  LifeState lifeState() const { return state_; }
  bool started() const { return state_ == LifeState::Started; }
  bool destroying() const { return state_ >= LifeState::Destroying; }

  template <class T>
  T* getComponent() const {
    return owner_->getComponent<T>();
  }

  // Timed routines: the first step runs inside this call. A routine stops when this
  // component is destroyed or its object is deactivated.
  RoutineId startRoutine(Routine routine);
  RoutineId startRoutine(std::string name, Routine routine);
  void stopRoutine(std::string_view name);
  void stopRoutine(RoutineId id);
  void stopAllRoutines();

  // Delayed call of one of this component's own reflected operations (no arguments),
  // after `delay` seconds of game time. Repeated scheduling queues repeated calls.
  void invoke(std::string_view operation, float delay);
  void cancelInvoke(std::string_view operation = {});

 protected:
  friend class World;
  friend class GameObject;
  friend class Physics;

  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  // The base steps do nothing and say so: the loop skips a component for a step its class
  // does not override, after the first call.
  virtual void update() { steps_ &= ~kUpdateStep; }
  virtual void lateUpdate() { steps_ &= ~kLateUpdateStep; }
  virtual void fixedUpdate() { steps_ &= ~kFixedUpdateStep; }
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onTriggerEnter(Collider& /*other*/) {}
  virtual void onCollisionEnter(const Collision& /*collision*/) {}
  // Once, when the component's object was built ahead (World::prepareInstances) and is held
  // outside the world, never awoken: it may make ahead what it will spawn in play.
  virtual void prepared() {}

 private:
  GameObject* owner_ = nullptr;
  const TypeInfo* type_ = nullptr;
  const TypeInfo* const* lineage_ = nullptr;
  uint32_t lineageSize_ = 0;
  // Awake, Enabled or Started: its awake step ran and its destroy step has not.
  bool awoken() const { return state_ >= LifeState::Awake && state_ <= LifeState::Started; }
  bool runsFrameSteps() const {
    return state_ == LifeState::Started && enabled_ && owner_->activeInHierarchy();
  }
  static constexpr uint8_t kUpdateStep = 1, kLateUpdateStep = 2, kFixedUpdateStep = 4;
  // runsFrameSteps() for one step, read from the component alone (the owner's activity is
  // mirrored in it), so the loop touches no other memory for the many components it passes.
  bool runsStep(uint8_t step) const {
    return (steps_ & step) && state_ == LifeState::Started && enabled_ && ownerActive_;
  }

  bool enabled_ = true;  // the component's own switch; the lifecycle is in state_
  LifeState state_ = LifeState::Created;
  bool ownerActive_ = false;  // the owner's activeInHierarchy(), kept by the World
  uint8_t steps_ = kUpdateStep | kLateUpdateStep | kFixedUpdateStep;
  uint32_t routineCount_ = 0;
  uint64_t sequence_ = 0;  // the order the World took it in
};

}  // namespace ft
