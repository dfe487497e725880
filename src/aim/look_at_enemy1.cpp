#include "aim/look_at_enemy1.h"

#include "platform/engine/reflect/reflect.h"

namespace game {

bool LookAtEnemy1::canShoot = false;

namespace {
const auto reflection =
    ft::reflect<LookAtEnemy1>("LookAtEnemy1")
        .field("enemy", &LookAtEnemy1::enemy)
        .field("fovStartPoint", &LookAtEnemy1::fovStartPoint)
        .field("lookSpeed", &LookAtEnemy1::lookSpeed)
        .field("maxAngle", &LookAtEnemy1::maxAngle)
        .field("maxAngleReset", &LookAtEnemy1::maxAngleReset)
        .field("canLean", &LookAtEnemy1::canLean)
        .field("leftArm", &LookAtEnemy1::leftArm)
        .field("rightArm", &LookAtEnemy1::rightArm)
        .staticField("canShoot", &LookAtEnemy1::canShoot)
        .op("EnemyInFieldOfView", &LookAtEnemy1::EnemyInFieldOfView)
        .op("EnemyInFieldOfViewNoResetPoint", &LookAtEnemy1::EnemyInFieldOfViewNoResetPoint);
}  // namespace

}  // namespace game
