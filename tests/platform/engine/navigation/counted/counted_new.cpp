#include "counted_new.h"

#include <cstdlib>
#include <new>

namespace {
thread_local bool tCounting = false;
thread_local std::size_t tBytes = 0;
}  // namespace

std::size_t ft::test::newBytesOf(const std::function<void()>& f) {
  const std::size_t before = tBytes;
  const bool was = tCounting;
  tCounting = true;
  f();
  tCounting = was;
  return tBytes - before;
}

// The plain forms, which the standard library's others (arrays, nothrow) go through; the
// deletes pair malloc with free, which g++ cannot see through.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  if (tCounting) tBytes += n;
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
