/*
 * Draws over the actual child count and stores the index in Tips; without children Tips keeps its
 * earlier value, which chosen() still returns.
 */
#include "behaviours/rips.h"

#include "platform/engine/core/world.h"
#include "platform/engine/reflect/reflect.h"

namespace game {

const bool rips::reflected_ = [] {
  ft::reflect<rips>("rips").field("Tips", &rips::Tips);
  return true;
}();

void rips::start() {
  const int children = static_cast<int>(gameObject().childCount());
  if (children == 0) return;
  Tips = world().random().range(0, children);
  gameObject().child(static_cast<size_t>(Tips))->setActive(true);
}

}  // namespace game
