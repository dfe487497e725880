#include "weapons/guninfo.h"

#include "platform/engine/reflect/reflect.h"

namespace game {

namespace {

const auto reflection = ft::reflect<guninfo>("guninfo").field("GunInfo", &guninfo::GunInfo);

}  // namespace

}  // namespace game
