#pragma once
// Timed routines as C++20 coroutines. A function returning Routine may `co_await
// nextFrame()` or `co_await waitSeconds(s)` (game time). Starting one on a component
// (Component::startRoutine) runs its first step inside the starting call; the World's
// scheduler resumes it afterwards. Waiting allocates nothing; a routine's frame comes from a
// pool of frames of ended routines, so starting one in play does not allocate either.

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

namespace ft {

// Coroutine frames of routines, by size class; per thread, kept for reuse.
namespace routine_frames {
void* allocate(std::size_t size);
void release(void* frame, std::size_t size) noexcept;
}  // namespace routine_frames

// Scheduler-side state of one running routine, kept in its promise: the scheduler decides
// whether a routine is due and resumes it from its coroutine frame alone.
struct RoutineState {
  enum class Wait : uint8_t { Running, NextFrame, Seconds };
  Wait wait = Wait::Running;
  bool running = false;  // its step is on the stack
  bool stopped = false;  // stopped while running: freed once its step returns
  float seconds = 0.0f;  // asked for by waitSeconds
  int64_t readyFrame = 0;
  double resumeAt = 0.0;
};

class Routine {
 public:
  struct promise_type {
    RoutineState state;
    static void* operator new(std::size_t size) { return routine_frames::allocate(size); }
    static void operator delete(void* frame, std::size_t size) noexcept {
      routine_frames::release(frame, size);
    }
    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    // Exceptions never cross a frame step.
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  explicit operator bool() const { return static_cast<bool>(handle_); }
  Handle release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_;
};

struct NextFrameAwaiter {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().state.wait = RoutineState::Wait::NextFrame;
  }
  void await_resume() const noexcept {}
};

struct WaitSecondsAwaiter {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().state.wait = RoutineState::Wait::Seconds;
    h.promise().state.seconds = seconds;
  }
  void await_resume() const noexcept {}
};

inline NextFrameAwaiter nextFrame() { return {}; }
inline WaitSecondsAwaiter waitSeconds(float s) { return {s}; }

}  // namespace ft
