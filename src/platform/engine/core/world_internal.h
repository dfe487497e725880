#pragma once
// Bookkeeping records the World keeps privately, shared by its source files (world.cpp,
// world_lifecycle.cpp, world_scenes.cpp, world_routines.cpp). Not for use outside the World.

#include <array>
#include <functional>
#include <string>

#include "platform/engine/core/world.h"

namespace ft {

namespace world_detail {
constexpr double kTimeEpsilon = 1e-9;
}  // namespace world_detail

struct World::RoutineEntry {
  RoutineState state;
  Routine::Handle handle;
  Handle<Component> owner;
  Component* ownerRaw = nullptr;
  std::string name;
  RoutineId id = 0;
  bool running = false;
  bool dead = false;
};

// Routine entries live in chunks and are used again once their routine has ended, so that
// starting a routine in play costs no allocation and the scheduler walks entries that lie
// together in memory.
struct World::RoutineChunk {
  std::array<RoutineEntry, 64> entries;
};

struct World::Invocation {
  Handle<Component> target;
  Component* targetRaw = nullptr;
  const OpInfo* op = nullptr;
  std::function<void()> call;
  double due = 0.0;
  uint64_t seq = 0;
};

struct World::PendingLoad {
  std::string name;
  int buildIndex = -1;
  LoadMode mode = LoadMode::Single;
  int framesLeft = 0;
};

}  // namespace ft
