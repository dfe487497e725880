#pragma once
// Reads and writes what a scenario's CLASS.PATH names in the live game: the class's
// published single instance (else the first active instance in load order, else the first
// inactive one), then fields, list indices, `.child[N]` and the accessors `.text`, `.fill`,
// `.sprite`, `.active`, `.value`, `.count`.

#include <optional>
#include <string>

#include "app/scenario/script.h"
#include "platform/engine/core/result.h"
#include "platform/engine/reflect/dyn.h"

namespace ft {
class World;
class Component;
}  // namespace ft

namespace ft::scenario {

// The live instance of a component class by its name in the code; fails for a class that is
// not known or has no instance.
Result<Component*> liveInstance(World& world, const std::string& className);

// Fails when the path cannot be followed, saying where.
Result<Dyn> readPath(World& world, const FieldPath& path);
Status writePath(World& world, const FieldPath& path, const Dyn& value);

}  // namespace ft::scenario
