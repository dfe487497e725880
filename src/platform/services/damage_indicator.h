#pragma once
// The damage-direction HUD: the level manager hands it the local player object when the level
// starts; every late frame step it follows that object's position and facing. Soldiers report
// each shot that hits the player (registerHit, from their frame steps); the indicator keeps the
// direction of the latest hit relative to the player's facing and shows it for displaySeconds.

#include <glm/glm.hpp>

#include "platform/engine/core/component.h"

namespace ft {

class DamageIndicators;

class DamageIndicator : public Component {
 public:
  Handle<GameObject> localPlayer;
  glm::vec3 playerPosition{0.0f};
  float playerHeading = 0.0f;  // degrees about Y, 0..360
  float displaySeconds = 2.0f;
  float lastHitAngle =
      0.0f;  // degrees relative to the player's facing: 0 ahead, 90 right, -90 left
  double lastHitTime = -1.0;  // game clock of the latest hit, -1 before any
  int hits = 0;

  void registerHit(glm::vec3 from);
  // A hit is on show (within displaySeconds of game time of the latest).
  bool showing() const;

 protected:
  void onEnable() override;
  void onDisable() override;
  void start() override;
  void lateUpdate() override;

 private:
  void follow();

  DamageIndicators* list_ = nullptr;  // the World's, while this one is in it
};

}  // namespace ft
