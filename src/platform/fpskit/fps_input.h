#pragma once
// The player's per-frame input flags, set by whoever drives the frame (touch controls, the
// bot, a scenario) and read by the inventory, the weapons, movement and look. A press flag
// holds for one frame and is cleared after the late frame step, like the scroll and look
// values; a hold flag and the movement axes stay until changed.

#include <array>

#include "platform/engine/core/component.h"

namespace ft {

class FpsInput : public Component {
 public:
  // Presses (this frame only).
  bool selectNextPress = false;
  bool selectPrevPress = false;
  bool holsterPress = false;
  std::array<bool, 10> selectWeaponPress{};  // index 1..9
  bool dropPress = false;
  bool selectGrenPress = false;
  bool dpadLeftPress = false;
  bool dpadRightPress = false;
  bool dpadDownPress = false;
  bool firePress = false;
  bool reloadPress = false;
  // Holds.
  bool fireHold = false;
  bool grenadeHold = false;
  bool toggleCameraHold = false;
  bool zoomHold = false;
  bool sprintHold = false;
  // Value for this frame.
  float scroll = 0.0f;
  float lookX = 0.0f;  // look input this frame, degrees before sensitivity
  float lookY = 0.0f;
  // Movement axes (-1..1), added to the input service's "Horizontal" and "Vertical".
  float moveX = 0.0f;
  float moveY = 0.0f;

  void clearPresses();

 protected:
  void lateUpdate() override { clearPresses(); }
};

}  // namespace ft
