#include "aim/look_at_enemy.h"

#include "platform/engine/reflect/reflect.h"

namespace game {

bool LookAtEnemy::canShoot = false;

namespace {
const auto reflection =
    ft::reflect<LookAtEnemy>("LookAtEnemy")
        .field("enemy", &LookAtEnemy::enemy)
        .field("fovStartPoint", &LookAtEnemy::fovStartPoint)
        .field("lookSpeed", &LookAtEnemy::lookSpeed)
        .field("maxAngle", &LookAtEnemy::maxAngle)
        .field("maxAngleReset", &LookAtEnemy::maxAngleReset)
        .field("canLean", &LookAtEnemy::canLean)
        .field("leftArm", &LookAtEnemy::leftArm)
        .field("rightArm", &LookAtEnemy::rightArm)
        .staticField("canShoot", &LookAtEnemy::canShoot)
        .op("EnemyInFieldOfView", &LookAtEnemy::EnemyInFieldOfView)
        .op("EnemyInFieldOfViewNoResetPoint", &LookAtEnemy::EnemyInFieldOfViewNoResetPoint);
}  // namespace

}  // namespace game
