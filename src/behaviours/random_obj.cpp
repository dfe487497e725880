/*
 * Draws an index from Range, not from the number of children, and activates that child if it
 * exists.
 */
#include "behaviours/random_obj.h"

#include "platform/engine/core/world.h"
#include "platform/engine/reflect/reflect.h"

namespace game {

namespace {
const auto randomObjReflection =
    ft::reflect<randomObj>("randomObj").field("Range", &randomObj::Range);
}

void randomObj::start() {
  // Zero or less leaves nothing to draw.
  if (Range <= 0) return;
  int drawn = world().random().range(0, Range);
  if (ft::GameObject* child = gameObject().child(static_cast<size_t>(drawn)))
    child->setActive(true);
}

}  // namespace game
