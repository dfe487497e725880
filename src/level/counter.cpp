/*
 * Sets the world's time scale to 1 at start, undoing any pause or slow motion.
 */
#include "level/counter.h"

#include "platform/engine/core/world.h"
#include "platform/engine/reflect/reflect.h"

namespace game {

namespace {
const auto counterReflection = ft::reflect<counter>("counter").field("milTime", &counter::milTime);
}

void counter::start() { world().time().timeScale = 1.0f; }

}  // namespace game
