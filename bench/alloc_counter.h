#pragma once
// Counts every heap allocation of the benchmark process (a replacement of the global
// operator new), so a benchmark can report allocations per frame as a count, not a guess.
// For finding where they come from, tracing prints a call stack for each one.

#include <cstdint>

namespace bench {

// Allocations since the process started (all threads).
uint64_t allocations();

// While on, every allocation of the calling thread also writes its call stack to stderr
// (symbol names need the executable's symbols exported; the bench links with them).
void traceAllocations(bool on);
// Whether FIRETEAM_BENCH_ALLOC_TRACE is set: the level cases then trace the allocations of
// their steady-state frames.
bool allocationTraceRequested();

}  // namespace bench
