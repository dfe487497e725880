#pragma once
// Generation-checked references to engine-owned things (scene objects, components).
// A handle names its world (slot and generation in the table of live worlds) and its target
// (slot and generation in that world's own table), like the ids of the physics engines that
// keep one table per world. It reads as empty once its target or its world is gone; two
// worlds share no table. Game code keeps handles, never owning or long-lived raw pointers.
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace ft {

class EngineObject;

// The targets of one World. Slot 0 stays unused so that a zeroed handle is empty.
class HandleTable {
 public:
  struct Slot {
    EngineObject* target = nullptr;
    uint32_t generation = 1;
  };

  HandleTable();
  ~HandleTable();
  HandleTable(const HandleTable&) = delete;
  HandleTable& operator=(const HandleTable&) = delete;

  uint32_t acquire(EngineObject* target);
  void release(uint32_t index);
  EngineObject* resolve(uint32_t index, uint32_t generation) const {
    if (index >= slots_.size()) return nullptr;
    const Slot& s = slots_[index];
    return s.generation == generation ? s.target : nullptr;
  }
  uint32_t generation(uint32_t index) const { return slots_[index].generation; }
  uint16_t worldSlot() const { return worldSlot_; }
  uint16_t worldGeneration() const { return worldGeneration_; }
  size_t liveTargets() const { return slots_.size() - 1 - free_.size(); }

  // The table of a live world, or null when that world is gone.
  static const HandleTable* ofWorld(uint16_t slot, uint16_t generation);

 private:
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
  uint16_t worldSlot_ = 0;
  uint16_t worldGeneration_ = 0;
};

// Base of everything a handle can point at; registered in its world's table when it joins
// the world (an object when made, a component when added). Not copyable: identity matters.
class EngineObject {
 public:
  EngineObject() = default;
  virtual ~EngineObject();
  EngineObject(const EngineObject&) = delete;
  EngineObject& operator=(const EngineObject&) = delete;

  uint32_t handleSlot() const { return slot_; }
  uint32_t handleGeneration() const { return generation_; }
  const HandleTable* handleTable() const { return table_; }

 protected:
  friend class GameObject;  // registers its components as they are added
  void joinTable(HandleTable& table);

 private:
  HandleTable* table_ = nullptr;
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(const T* target) {  // NOLINT: implicit on purpose, like a pointer
    if (target) {
      const EngineObject* base = target;
      if (const HandleTable* t = base->handleTable()) {
        slot_ = base->handleSlot();
        generation_ = base->handleGeneration();
        world_ = t->worldSlot();
        worldGeneration_ = t->worldGeneration();
      }
    }
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Handle(const Handle<U>& other) : Handle(other.get()) {}

  T* get() const {
    if (generation_ == 0) return nullptr;
    const HandleTable* t = HandleTable::ofWorld(world_, worldGeneration_);
    if (!t) return nullptr;
    return static_cast<T*>(t->resolve(slot_, generation_));
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool alive() const { return get() != nullptr; }
  void reset() { *this = Handle(); }

  // Same target (two empty handles are equal; a dead handle equals an empty one).
  friend bool operator==(const Handle& a, const Handle& b) { return a.get() == b.get(); }
  friend bool operator==(const Handle& a, const T* b) { return a.get() == b; }

 private:
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
  uint16_t world_ = 0;
  uint16_t worldGeneration_ = 0;
};

}  // namespace ft
