#include "platform/engine/core/routine.h"

#include <array>
#include <new>
#include <vector>

namespace ft::routine_frames {

namespace {

constexpr std::size_t kGrain = 64;
constexpr std::size_t kClasses = 32;  // frames up to 2 KiB are pooled

struct Pool {
  std::array<std::vector<void*>, kClasses> free;
};

// Never destroyed: a World that outlives the thread's other objects at exit still returns
// its frames here.
Pool& pool() {
  thread_local Pool* p = new Pool;
  return *p;
}

std::size_t sizeClass(std::size_t size) { return (size + kGrain - 1) / kGrain; }

}  // namespace

void* allocate(std::size_t size) {
  const std::size_t c = sizeClass(size);
  if (c == 0 || c > kClasses) return ::operator new(size);
  auto& list = pool().free[c - 1];
  if (list.empty()) return ::operator new(c* kGrain);
  void* frame = list.back();
  list.pop_back();
  return frame;
}

void release(void* frame, std::size_t size) noexcept {
  const std::size_t c = sizeClass(size);
  if (c == 0 || c > kClasses) return ::operator delete(frame);
  auto& list = pool().free[c - 1];
  // A full list cannot take it without allocating; freeing is as good then.
  if (list.size() == list.capacity()) {
    try {
      list.push_back(frame);
    } catch (const std::bad_alloc&) {
      ::operator delete(frame);
    }
    return;
  }
  list.push_back(frame);
}

}  // namespace ft::routine_frames
