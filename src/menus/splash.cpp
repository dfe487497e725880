/*
 * Registers NextScene under the same string that start() hands to invoke, so the two spellings
 * must stay equal.
 */
#include "menus/splash.h"

#include "platform/engine/core/world.h"
#include "platform/engine/reflect/reflect.h"

namespace game {

namespace {
const auto splashReflection = ft::reflect<splash>("splash").op("NextScene", &splash::NextScene);
}

void splash::start() { invoke("NextScene", kDelay); }

void splash::NextScene() { world().loadScene(kHubBuildIndex); }

}  // namespace game
