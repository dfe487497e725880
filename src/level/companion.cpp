/*
 * Registers the marker by its type name alone, without fields.
 */
#include "level/companion.h"

#include "platform/engine/reflect/reflect.h"

namespace game {

namespace {
const auto companionReflection = ft::reflect<companion>("companion");
}

}  // namespace game
