/*
 * Exposes ResetScene as a named operation, so scene data can bind to it.
 */
#include "behaviours/reset.h"

#include "platform/engine/core/world.h"
#include "platform/engine/reflect/reflect.h"

namespace game {

namespace {
const auto resetReflection = ft::reflect<Reset>("Reset").op("ResetScene", &Reset::ResetScene);
}

void Reset::ResetScene() { world().loadScene(0); }

}  // namespace game
