/*
 * Replaces the global allocation operators so that an allocation adds one to a process-wide
 * counter and, on a thread with tracing on, prints its size and call stack to stderr. The plain
 * and aligned forms of new meet in two helpers that count, trace and then take memory from malloc
 * or aligned_alloc, so the deletes can all be a plain free. The count is shared by the threads,
 * while the tracing flags belong to each thread.
 */
#include "alloc_counter.h"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {
// Constant-initialised, so allocations made by other files' static constructors are counted too.
// Relaxed order is enough because no other data is published through the counter.
std::atomic<uint64_t> count{0};
thread_local bool tracing = false;
thread_local bool inTrace = false;  // backtrace() may allocate on its first call

// An allocation made by backtrace() comes back here through operator new; inTrace makes that inner
// call return at once, still counted, instead of recursing. Output uses a stack buffer and
// backtrace_symbols_fd because backtrace_symbols would malloc its result.
void trace(std::size_t n) {
  if (!tracing || inTrace) return;
  inTrace = true;
  void* frames[32];
  const int depth = backtrace(frames, 32);
  char line[64];
  const int len = std::snprintf(line, sizeof line, "-- allocation of %zu bytes\n", n);
  if (len > 0) (void)!write(STDERR_FILENO, line, static_cast<size_t>(len));
  backtrace_symbols_fd(frames, depth, STDERR_FILENO);
  inTrace = false;
}

void* allocate(std::size_t n) {
  count.fetch_add(1, std::memory_order_relaxed);
  trace(n);
  // malloc(0) may return null, which would pass for a failure here, so an empty request takes one
  // byte.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}

void* allocateAligned(std::size_t n, std::align_val_t a) {
  count.fetch_add(1, std::memory_order_relaxed);
  trace(n);
  // With an alignment of 16, 20 bytes become (20 + 15) / 16 * 16 = 32, and 0 bytes become 16.
  const auto align = static_cast<std::size_t>(a);
  // aligned_alloc wants a size that is a non-zero multiple of the alignment.
  const std::size_t size = n == 0 ? align : (n + align - 1) / align * align;
  if (void* p = std::aligned_alloc(align, size)) return p;
  throw std::bad_alloc();
}
}  // namespace

uint64_t bench::allocations() { return count.load(std::memory_order_relaxed); }

void bench::traceAllocations(bool on) { tracing = on; }

bool bench::allocationTraceRequested() {
  // Read once, on the first call; a later change of the environment has no effect. Only presence
  // counts, so a value of 0 also turns tracing on.
  static const bool requested = std::getenv("FIRETEAM_BENCH_ALLOC_TRACE") != nullptr;
  return requested;
}

// Every form of operator new goes through the counter; the deletes pair malloc with free,
// which g++ cannot see through.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
// bad_alloc has to be caught inside: leaving a noexcept function it would end the process.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return allocate(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t n, std::align_val_t a) { return allocateAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return allocateAligned(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
