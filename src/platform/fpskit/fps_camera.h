#pragma once
// The player's view camera rig: names the player object and the weapons root, and
// publishes the rotating and third-person flags and the animation angles that the
// inventory reads. Sits on the main camera (a child of "FPS Player"). Holding the
// toggle-camera input shows the third-person view; the moment it starts, the player's
// actions are cancelled and the inventory is told to re-idle.

#include <glm/glm.hpp>

#include "platform/engine/core/component.h"
#include "platform/fpskit/kit_rig.h"

namespace ft {

class WeaponBehavior;

class FpsCamera : public Component {
 public:
  Handle<GameObject> playerObj;  // the parent object when not set
  Handle<GameObject> weaponObj;  // the weapons root
  bool rotating = false;         // the view turned this frame
  bool thirdPersonActive = false;
  glm::vec3 animAngles{0.0f};  // view kick (degrees); eases back to zero
  Handle<WeaponBehavior> gun;
  float animReturnSpeed = 10.0f;  // how fast animAngles eases back, per second

  GameObject* player() const;

 protected:
  void start() override;
  void lateUpdate() override;

 private:
  bool toggleHeld_ = false;
  kit::RigCache rig_;
};

}  // namespace ft
