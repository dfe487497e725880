/*
 * Loads scenes by build position, so reordering the build's scene list changes which scene each
 * operation opens.
 */
#include "menus/modee.h"

#include "platform/engine/core/world.h"
#include "platform/engine/reflect/reflect.h"

namespace game {

namespace {
const auto modeeReflection =
    ft::reflect<modee>("modee").op("Itly", &modee::Itly).op("MAx", &modee::MAx);
}

void modee::Itly() { world().loadScene(1); }

void modee::MAx() { world().loadScene(2); }

}  // namespace game
