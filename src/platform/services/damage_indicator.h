#pragma once
// The damage-direction HUD: given the local player object, it follows its position and
// facing and shows the direction of recent hits.

#include <glm/glm.hpp>

#include "platform/engine/core/component.h"

namespace ft {

class DamageIndicator : public Component {
 public:
  Handle<GameObject> localPlayer;
  glm::vec3 playerPosition{0.0f};
  float playerHeading = 0.0f;
  void registerHit(glm::vec3 from);
  float lastHitAngle = 0.0f;  // degrees relative to the player's facing
  double lastHitTime = -1.0;

 protected:
  void lateUpdate() override;
};

}  // namespace ft
