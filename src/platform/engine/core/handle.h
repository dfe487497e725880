#pragma once
// Generation-checked references to engine-owned things (scene objects, components).
// A handle reads as empty once its target has been destroyed; game code keeps handles,
// never owning or raw long-lived pointers. The slot table is process-wide and only
// touched from the main thread.

#include <cstdint>
#include <type_traits>
#include <vector>

namespace ft {

class EngineObject;

class HandleTable {
 public:
  struct Slot {
    EngineObject* target = nullptr;
    uint32_t generation = 1;
  };

  static uint32_t acquire(EngineObject* target);
  static void release(uint32_t index);
  static EngineObject* resolve(uint32_t index, uint32_t generation) {
    if (index >= slots().size()) return nullptr;
    const Slot& s = slots()[index];
    return s.generation == generation ? s.target : nullptr;
  }
  static uint32_t generation(uint32_t index) { return slots()[index].generation; }

 private:
  static std::vector<Slot>& slots();
  static std::vector<uint32_t>& freeList();
};

// Base of everything a handle can point at. Not copyable: identity matters.
class EngineObject {
 public:
  EngineObject() : slot_(HandleTable::acquire(this)), generation_(HandleTable::generation(slot_)) {}
  virtual ~EngineObject() { HandleTable::release(slot_); }
  EngineObject(const EngineObject&) = delete;
  EngineObject& operator=(const EngineObject&) = delete;

  uint32_t handleSlot() const { return slot_; }
  uint32_t handleGeneration() const { return generation_; }

 private:
  uint32_t slot_;
  uint32_t generation_;
};

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(const T* target) {  // NOLINT: implicit on purpose, like a pointer
    if (target) {
      const EngineObject* base = target;
      slot_ = base->handleSlot();
      generation_ = base->handleGeneration();
    }
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Handle(const Handle<U>& other) : Handle(other.get()) {}

  T* get() const {
    if (generation_ == 0) return nullptr;
    return static_cast<T*>(HandleTable::resolve(slot_, generation_));
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool alive() const { return get() != nullptr; }
  void reset() { slot_ = 0, generation_ = 0; }

  // Same target (two empty handles are equal; a dead handle equals an empty one).
  friend bool operator==(const Handle& a, const Handle& b) { return a.get() == b.get(); }
  friend bool operator==(const Handle& a, const T* b) { return a.get() == b; }

 private:
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace ft
