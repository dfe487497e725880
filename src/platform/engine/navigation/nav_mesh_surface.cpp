/*
 * Asks the world's Navigation service for a bake when the component wakes.
 */
#include "platform/engine/navigation/nav_mesh_surface.h"

#include "platform/engine/core/world.h"
#include "platform/engine/navigation/navigation.h"
#include "platform/engine/reflect/reflect.h"

namespace ft {

void NavMeshSurface::awake() { world().service<Navigation>().bakeThisFrame(); }

namespace {
// Being at namespace scope, this calls reflect() during static initialisation, with no explicit
// call needed.
const auto navMeshSurfaceReflection = reflect<NavMeshSurface>("NavMeshSurface");
}

}  // namespace ft
