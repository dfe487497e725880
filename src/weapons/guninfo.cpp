/*
 * Makes the slot number held by a gun button known to reflection under the name "GunInfo".
 */
#include "weapons/guninfo.h"

#include "platform/engine/reflect/reflect.h"

namespace game {

namespace {

const auto guninfoReflection = ft::reflect<guninfo>("guninfo").field("GunInfo", &guninfo::GunInfo);

}  // namespace

}  // namespace game
