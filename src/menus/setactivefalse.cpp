/*
 * Arms CloseME by its registered name on each activation; CloseME then deactivates the whole
 * owning object, so activating it again starts a new wait of _Time.
 */
#include "menus/setactivefalse.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/reflect/reflect.h"

namespace game {

namespace {
const auto setactivefalseReflection = ft::reflect<setactivefalse>("setactivefalse")
                                          .field("_Time", &setactivefalse::_Time)
                                          .op("CloseME", &setactivefalse::CloseME);
}

void setactivefalse::onEnable() { invoke("CloseME", _Time); }

void setactivefalse::CloseME() { gameObject().setActive(false); }

}  // namespace game
