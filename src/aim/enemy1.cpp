/*
 * Destroys the object its handle names, and does nothing when that handle resolves to no object.
 */
#include "aim/enemy1.h"

#include "platform/engine/core/world.h"
#include "platform/engine/reflect/reflect.h"

namespace game {

namespace {
const auto enemy1Reflection =
    ft::reflect<Enemy1>("Enemy1").field("me", &Enemy1::me).op("Die", &Enemy1::Die);
}

void Enemy1::Die() {
  if (ft::GameObject* target = me.get()) world().destroy(*target);
}

}  // namespace game
