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

// What the scheduler needs only to stop a routine or to account for it in its owner.
struct World::RoutineEntry {
  Handle<Component> owner;
  Component* ownerRaw = nullptr;
  std::string name;
  RoutineId id = 0;
  bool dead = false;  // stopped or ended; its slot's handle is null unless its step is running
};

// Routine entries live in chunks and are used again once their routine has ended, so that
// starting a routine in play costs no allocation.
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
