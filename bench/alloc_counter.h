#pragma once
// Counts every heap allocation of the benchmark process (a replacement of the global
// operator new), so a benchmark can report allocations per frame as a count, not a guess.

#include <cstdint>

namespace bench {

// Allocations since the process started (all threads).
uint64_t allocations();

}  // namespace bench
