/*
 * Applies the angles unscaled by frame time, so y = 1 gives 60 degrees per second at 60 frames per
 * second.
 */
#include "behaviours/rotate.h"

#include "platform/engine/reflect/reflect.h"

namespace game {

namespace {
const auto rotateReflection = ft::reflect<rotate>("rotate")
                                  .field("x", &rotate::x)
                                  .field("y", &rotate::y)
                                  .field("z", &rotate::z);
}

void rotate::update() { transform().rotate({x, y, z}, ft::Space::Self); }

}  // namespace game
