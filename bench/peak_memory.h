#pragma once
// Peak resident memory of a level held at N soldiers, measured in a fresh child process (this
// program started again with kProbeFlag), so that the figure is the level's alone.

namespace bench {

inline constexpr const char* kProbeFlag = "--peak-memory-probe";

// Starts the probe and returns its peak resident set in KiB (0 soldiers: the content loaded
// and an empty world), or -1 when it failed.
long peakResidentKiB(int soldiers);

// The probe itself: builds the level, plays ten seconds, exits. Returns the exit code.
int runProbe(int soldiers);

// The path of this program, for the probe.
void setProgramPath(const char* path);

}  // namespace bench
