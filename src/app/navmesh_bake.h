#pragma once
// The walkable geometries a level of the game can start with, for baking their navigation
// meshes ahead (`fireteam navmesh`): each scene of the build list as it loads, once for every
// choice its random props (`randomObj`, `rips`) can draw. What the game activates later in play is
// not in them; a mesh for geometry not baked here is built in play as before.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/navigation/nav_mesh_builder.h"

namespace ft {
class Content;
}

namespace ft::app {

struct BakedGeometry {
  std::string scene;   // where it was found
  std::string choice;  // which props were drawn ("" when the scene draws none)
  NavMeshBuilder geometry;
};

// Distinct geometries in the order found (scenes by build position); scenes without walkable
// boxes are left out.
std::vector<BakedGeometry> levelGeometries(const std::shared_ptr<const Content>& content);

}  // namespace ft::app
