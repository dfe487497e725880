#pragma once
// Mouse and keyboard of the window turned into what a player has: the first-person kit's
// input flags (look, move, fire, zoom, reload, grenade, weapons, holster, sprint), the
// engine's key presses, and taps on the game's buttons and drags of its sliders where the
// layout puts them. Escape taps the screen's pause or back button. Fed with SDL events
// before a frame runs; apply() writes the frame's input into the World.

#include <SDL2/SDL.h>

#include <glm/vec2.hpp>
#include <string>
#include <vector>

#include "platform/engine/core/handle.h"
#include "platform/engine/input/key.h"

namespace ft {
class World;
class Slider;
}  // namespace ft

namespace ft::window {

class PlayerInput {
 public:
  // Degrees of look per pixel of mouse movement, before the look controller's sensitivity.
  static constexpr float kLookDegreesPerPixel = 0.08f;

  void handle(const SDL_Event& event, World& world, glm::vec2 screen);
  // Writes this frame's input into the kit and the engine; call before World::step.
  void apply(World& world);
  // Whether the mouse steers the view (captured) or points at widgets (free).
  bool mouseLook() const { return mouseLook_; }
  // F12 was pressed since the last call: save a screenshot.
  bool takeScreenshotRequest() {
    bool r = screenshotRequested_;
    screenshotRequested_ = false;
    return r;
  }
  // Captures the mouse while a level runs with the clock going and no screen over its HUD,
  // unless freed with Tab.
  void updateCapture(World& world, SDL_Window* window);

 private:
  void key(SDL_Keycode code, bool down, World& world);
  void click(World& world, glm::vec2 screen, glm::vec2 point);
  static Key engineKey(SDL_Keycode code);

  bool mouseLook_ = false;
  bool cursorFreed_ = false;
  bool screenshotRequested_ = false;
  bool forward_ = false, back_ = false, left_ = false, right_ = false;
  bool fireHold_ = false, firePress_ = false, zoomHold_ = false, sprintHold_ = false;
  bool grenadeHold_ = false;
  bool reloadPress_ = false, nextPress_ = false, prevPress_ = false, holsterPress_ = false;
  int weaponPress_ = 0;
  glm::vec2 look_{0.0f};
  std::vector<Key> keys_;
  Handle<Slider> dragging_;
  std::string levelScreen_;  // the screen on top when the current level began
};

}  // namespace ft::window
