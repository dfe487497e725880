#pragma once
// Marks a scene whose walkable geometry is baked into the navigation mesh in the frame that
// loads it (after its objects are active, before any start step), instead of on the first
// path request, which would stall a frame of play.

#include "platform/engine/core/component.h"

namespace ft {

class NavMeshSurface : public Component {
 protected:
  void awake() override;
};

}  // namespace ft
