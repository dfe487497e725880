/*
 * Registers the marker's one field, FixedFloor, by name with the reflection system.
 */
#include "behaviours/battle_center.h"

#include "platform/engine/reflect/reflect.h"

namespace game {

namespace {
const auto battleCenterReflection =
    ft::reflect<BattleCenter>("BattleCenter").field("FixedFloor", &BattleCenter::FixedFloor);
}

}  // namespace game
