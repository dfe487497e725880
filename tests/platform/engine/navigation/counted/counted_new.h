#pragma once
// Bytes asked of operator new on the calling thread while a function runs: what a piece of code
// allocates (and so copies) in the C++ heap. malloc's own callers (Detour) are not counted.

#include <cstddef>
#include <functional>

namespace ft::test {

std::size_t newBytesOf(const std::function<void()>& f);

}  // namespace ft::test
