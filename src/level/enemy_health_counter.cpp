#include "level/enemy_health_counter.h"

#include "level/hud_widgets.h"
#include "platform/engine/core/world.h"
#include "platform/engine/reflect/reflect.h"
#include "platform/npcai/ai_health.h"

namespace game {

namespace {
const auto enemyHealthCounterReflection = ft::reflect<EnemyHealthCounter>("EnemyHealthCounter")
                                              .field("HS", &EnemyHealthCounter::HS)
                                              .field("HealthBar", &EnemyHealthCounter::HealthBar);
}

void EnemyHealthCounter::update() {
  // A soldier whose health component is already gone has no health left either.
  if (HS && HS->health > 0.0f) {
    hud::setFill(HealthBar, HS->health / ft::AiHealth::kFullHealth);
    return;
  }
  world().destroy(gameObject());
}

}  // namespace game
