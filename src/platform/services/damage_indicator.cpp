/*
 * Turns the origin of a hit into an angle relative to the player's heading and keeps it with the
 * time of the hit, from which showing() derives visibility. The player's pose is copied in at
 * start, after each update and again at every hit. While enabled, the component is listed in the
 * world's DamageIndicators service.
 */
#include "platform/services/damage_indicator.h"

#include <cmath>

#include "platform/engine/core/world.h"
#include "platform/engine/math/math3d.h"
#include "platform/engine/reflect/reflect.h"
#include "platform/services/damage_indicators.h"
#include "platform/services/minimap.h"

namespace ft {

void DamageIndicator::registerHit(glm::vec3 from) {
  // Refreshed here because the player may have moved or turned since the last lateUpdate().
  follow();
  const glm::vec3 d = from - playerPosition;
  // Bearings run from +z towards +x: an offset of (1, 0, 0) gives 90 degrees. A hit from the
  // player's own spot has no direction, so it takes the heading and counts as straight ahead.
  const float bearing = std::abs(d.x) < 1e-6f && std::abs(d.z) < 1e-6f
                            ? playerHeading
                            : glm::degrees(std::atan2(d.x, d.z));
  lastHitAngle = math::deltaAngle(playerHeading, bearing);
  lastHitTime = world().time().time;
  ++hits;
}

bool DamageIndicator::showing() const {
  // A negative lastHitTime means no hit to show.
  return lastHitTime >= 0.0 && world().time().time - lastHitTime <= displaySeconds;
}

void DamageIndicator::onEnable() {
  list_ = &world().service<DamageIndicators>();
  list_->add(*this);
}

void DamageIndicator::onDisable() {
  if (list_) list_->remove(*this);
  list_ = nullptr;
}

void DamageIndicator::start() { follow(); }

void DamageIndicator::lateUpdate() { follow(); }

void DamageIndicator::follow() {
  const GameObject* p = localPlayer.get();
  // Without a player object the position and heading keep their last values.
  if (!p) return;
  playerPosition = p->transform().position();
  playerHeading = Minimap::headingOf(p->transform());
}

namespace {
const auto damageIndicatorReflection =
    ft::reflect<DamageIndicator>("DamageIndicator")
        .field("localPlayer", &DamageIndicator::localPlayer)
        .field("playerPosition", &DamageIndicator::playerPosition)
        .field("playerHeading", &DamageIndicator::playerHeading)
        .field("displaySeconds", &DamageIndicator::displaySeconds)
        .field("lastHitAngle", &DamageIndicator::lastHitAngle)
        .field("lastHitTime", &DamageIndicator::lastHitTime)
        .field("hits", &DamageIndicator::hits);
}  // namespace

}  // namespace ft
