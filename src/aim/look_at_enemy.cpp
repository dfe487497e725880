/*
 * Defines the class-wide canShoot flag, initially false, and registers the type through
 * FovAimAid's shared description.
 */
#include "aim/look_at_enemy.h"

#include "platform/engine/reflect/reflect.h"

namespace game {

ft::RunValue<bool> LookAtEnemy::canShoot{false};

namespace {
const auto lookAtEnemyReflection = [] {
  auto b = ft::reflect<LookAtEnemy>("LookAtEnemy");
  FovAimAid::describe(b);
  return b;
}();
}  // namespace

}  // namespace game
