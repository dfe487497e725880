/*
 * Makes the object's rigid body kinematic on collision unless chk is set; without a rigid body
 * nothing happens, and later collisions repeat the setting.
 */
#include "level/cratesettings.h"

#include "platform/engine/physics/rigidbody.h"
#include "platform/engine/reflect/reflect.h"

namespace game {

namespace {
const auto cratesettingsReflection =
    ft::reflect<cratesettings>("cratesettings").field("chk", &cratesettings::chk);
}

void cratesettings::onCollisionEnter(const ft::Collision& /*collision*/) {
  if (chk) return;
  if (auto* body = getComponent<ft::Rigidbody>()) body->setKinematic(true);
}

}  // namespace game
