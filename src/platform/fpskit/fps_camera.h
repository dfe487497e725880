#pragma once
// The player's view camera rig: follows the player object, names the weapons root, and
// publishes the rotating and third-person flags and the animation angles. Sits on the main
// camera.

#include <glm/glm.hpp>

#include "platform/engine/core/component.h"

namespace ft {

class WeaponBehavior;

class FpsCamera : public Component {
 public:
  Handle<GameObject> playerObj;
  Handle<GameObject> weaponObj;  // the weapons root
  bool rotating = false;
  bool thirdPersonActive = false;
  glm::vec3 animAngles{0.0f};
  Handle<WeaponBehavior> gun;

 protected:
  void lateUpdate() override;
};

}  // namespace ft
