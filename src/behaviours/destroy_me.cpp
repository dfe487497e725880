/*
 * Hands the delay to the world once, at start; the component keeps no countdown of its own.
 */
#include "behaviours/destroy_me.h"

#include "platform/engine/core/world.h"
#include "platform/engine/reflect/reflect.h"

namespace game {

namespace {
const auto destroyMeReflection =
    ft::reflect<destroyME>("destroyME").field("Time", &destroyME::Time);
}

void destroyME::start() { world().destroy(gameObject(), Time); }

}  // namespace game
