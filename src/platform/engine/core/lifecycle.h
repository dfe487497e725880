#pragma once
// The one lifecycle of objects and components, held in one state field each. A component
// goes Created -> Awake -> Enabled -> Started -> Destroying -> Freed; an object goes
// Created -> Awake -> Destroying -> Freed. The World alone moves them on (see docs/engine.md).

#include <cstdint>

namespace ft {

enum class LifeState : uint8_t {
  Created,     // built; no lifecycle step has run (an object: outside the lifecycle, still
               // being built from content or under an inactive parent)
  Awake,       // awake step done (an object: taking part in the lifecycle)
  Enabled,     // components only: enable step done, waiting for the start step
  Started,     // components only: start step done; frame steps run while enabled and active
  Destroying,  // marked; its disable and destroy steps run in the frame's destruction phase
  Freed,       // destroy steps done; its memory goes at the end of the destruction phase
};

const char* lifeStateName(LifeState s);

}  // namespace ft
