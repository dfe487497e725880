#pragma once
// Class-wide values of one run (a class's single instance, a class-wide flag), declared as
// static members under their usual names but stored in the World: each World has its own,
// so two worlds in one process, or one run after another, never see each other's. They
// resolve through the World in use (World::inUse()): the one whose step, load, teardown or
// object creation is running, or else the one that last ran any.

#include "platform/engine/core/handle.h"

namespace ft {

// A declaration of a per-run value; the World keeps one copy per declaration, made on first
// use in that World and dropped with it.
class RunValueDecl {
 public:
  virtual ~RunValueDecl() = default;
  virtual void* make() const = 0;
  virtual void drop(void* value) const = 0;

 protected:
  // The World in use's copy; throws std::logic_error when no World exists.
  void* slot() const;
  static bool worldInUse();
};

template <class T>
class RunValue final : public RunValueDecl {
 public:
  explicit RunValue(T initial = T()) : initial_(initial) {}
  RunValue(const RunValue&) = delete;
  RunValue& operator=(const RunValue&) = delete;

  T& get() const { return *static_cast<T*>(slot()); }
  operator T&() const { return get(); }  // NOLINT: reads like the plain static it replaces
  RunValue& operator=(const T& v) {
    get() = v;
    return *this;
  }

  void* make() const override { return new T(initial_); }
  void drop(void* value) const override { delete static_cast<T*>(value); }

 private:
  T initial_;
};

// A class's single instance in this run: reads like a Handle (empty while none is set, and
// while no World exists).
template <class T>
class RunInstance final : public RunValueDecl {
 public:
  RunInstance() = default;
  RunInstance(const RunInstance&) = delete;
  RunInstance& operator=(const RunInstance&) = delete;

  T* get() const { return worldInUse() ? handle().get() : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  operator Handle<T>() const { return get(); }  // NOLINT: a handle to the same target
  RunInstance& operator=(T* target) {
    handle() = target;
    return *this;
  }
  RunInstance& operator=(const Handle<T>& target) {
    handle() = target;
    return *this;
  }
  void reset() {
    if (worldInUse()) handle().reset();
  }
  friend bool operator==(const RunInstance& a, const T* b) { return a.get() == b; }

  void* make() const override { return new Handle<T>(); }
  void drop(void* value) const override { delete static_cast<Handle<T>*>(value); }

 private:
  Handle<T>& handle() const { return *static_cast<Handle<T>*>(slot()); }
};

}  // namespace ft
