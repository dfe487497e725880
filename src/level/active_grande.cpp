/*
 * Start launches a coroutine that waits, then separates the object from its parent.
 */
#include "level/active_grande.h"

#include "platform/engine/core/world.h"
#include "platform/engine/reflect/reflect.h"

namespace game {

namespace {
const auto activeGrandeReflection = ft::reflect<activeGrande>("activeGrande");
}

void activeGrande::start() { startRoutine(release()); }

ft::Routine activeGrande::release() {
  co_await ft::waitSeconds(kReleaseDelay);
  ft::GameObject* parent = gameObject().parent();
  if (!parent) co_return;
  // Detach before the destroy, or the object would go down with its parent.
  gameObject().setParent(nullptr, true);
  world().destroy(*parent);
}

}  // namespace game
