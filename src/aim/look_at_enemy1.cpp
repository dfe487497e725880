/*
 * Defines this class's own canShoot flag, initially false, and registers the type through
 * FovAimAid's shared description.
 */
#include "aim/look_at_enemy1.h"

#include "platform/engine/reflect/reflect.h"

namespace game {

ft::RunValue<bool> LookAtEnemy1::canShoot{false};

namespace {
const auto lookAtEnemy1Reflection = [] {
  auto b = ft::reflect<LookAtEnemy1>("LookAtEnemy1");
  FovAimAid::describe(b);
  return b;
}();
}  // namespace

}  // namespace game
