/*
 * SDL events gather here between frames, and apply() hands them to the World in one go. Held keys
 * and buttons are levels that last until their release event, while presses, mouse movement and
 * queued keys pile up and are emptied by each apply(). updateCapture() decides whether the mouse
 * steers the view or points at widgets, and handle() and apply() both read that choice through
 * mouseLook_. Events must therefore be handled before apply(), and apply() must run before the
 * World steps.
 */
#include "app/window/player_input.h"

#include <algorithm>
#include <string>

#include "app/window/screen_capture.h"
#include "app/window/widget_painter.h"
#include "platform/engine/core/world.h"
#include "platform/engine/input/input_service.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/slider.h"
#include "platform/fpskit/fps_input.h"
#include "platform/fpskit/player_controller.h"

namespace ft::window {

namespace {

// Null means nobody can be steered: there is no FpsInput, or the player is dead. A World with an
// FpsInput but no PlayerController still counts as live.
FpsInput* livePlayerInput(World& world) {
  FpsInput* in = world.findObjectOfType<FpsInput>();
  PlayerController* player = world.findObjectOfType<PlayerController>();
  if (!in || (player && player->dead)) return nullptr;
  return in;
}

// The button a back key taps on the screen shown: pause in a level, resume on the pause
// screen, back or close in menus.
Button* backButton(World& world) {
  // The order is the priority. The outer loop runs over names, so an interactable Resume wins over
  // a PauseButton even when the World lists the latter first.
  static const char* kNames[] = {"Resume", "PauseButton", "CloseButton", "BackButton",
                                 "HomeButton"};
  std::vector<Button*> buttons = world.findObjectsOfType<Button>();
  for (const char* name : kNames)
    for (Button* b : buttons)
      if (b->gameObject().name() == name && b->interactable) return b;
  return nullptr;
}

}  // namespace

// Letters and digits are mapped by their distance from the first one: SDLK_c lies 2 after SDLK_a
// and gives Key::A + 2. Key must therefore keep its letters and its digits in unbroken order.
// Unmapped codes give Key::None, which key() does not queue.
Key PlayerInput::engineKey(SDL_Keycode code) {
  if (code >= SDLK_a && code <= SDLK_z)
    return static_cast<Key>(static_cast<int>(Key::A) + (code - SDLK_a));
  if (code >= SDLK_0 && code <= SDLK_9)
    return static_cast<Key>(static_cast<int>(Key::Alpha0) + (code - SDLK_0));
  switch (code) {
    case SDLK_ESCAPE:
      return Key::Escape;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_RETURN:
      return Key::Return;
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_LSHIFT:
      return Key::LeftShift;
    case SDLK_RSHIFT:
      return Key::RightShift;
    case SDLK_LCTRL:
      return Key::LeftControl;
    case SDLK_RCTRL:
      return Key::RightControl;
    case SDLK_LALT:
      return Key::LeftAlt;
    case SDLK_RALT:
      return Key::RightAlt;
    case SDLK_UP:
      return Key::UpArrow;
    case SDLK_DOWN:
      return Key::DownArrow;
    case SDLK_LEFT:
      return Key::LeftArrow;
    case SDLK_RIGHT:
      return Key::RightArrow;
    default:
      return Key::None;
  }
}

void PlayerInput::handle(const SDL_Event& e, World& world, glm::vec2 screen) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Auto-repeat is dropped, or holding Tab would keep toggling the cursor and a held key would
      // queue a new press each time.
      if (!e.key.repeat) key(e.key.keysym.sym, e.type == SDL_KEYDOWN, world);
      break;
    case SDL_MOUSEMOTION:
      if (mouseLook_) {
        // SDL counts y downwards, so it is negated to make an upward move positive. Several
        // motions in a frame add up.
        look_ += glm::vec2(static_cast<float>(e.motion.xrel), static_cast<float>(-e.motion.yrel));
      } else if (Slider* s = dragging_.get()) {
        glm::vec2 p(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        // The drag goes on when the pointer leaves the slider, since it is the button's release
        // that ends it.
        s->setValue(WidgetPainter::sliderValueAt(*s, screen, p));
      }
      break;
    case SDL_MOUSEBUTTONDOWN: {
      glm::vec2 p(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      if (e.button.button == SDL_BUTTON_LEFT) {
        if (mouseLook_) {
          // The press is kept apart from the hold so that a click pressed and released within one
          // frame still fires.
          fireHold_ = firePress_ = true;
        } else {
          click(world, screen, p);
        }
      } else if (e.button.button == SDL_BUTTON_RIGHT) {
        zoomHold_ = true;
      }
      break;
    }
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT) {
        fireHold_ = false;
        dragging_ = {};
      } else if (e.button.button == SDL_BUTTON_RIGHT) {
        zoomHold_ = false;
      }
      break;
    case SDL_MOUSEWHEEL:
      if (e.wheel.y > 0) nextPress_ = true;
      if (e.wheel.y < 0) prevPress_ = true;
      break;
    default:
      break;
  }
}

void PlayerInput::click(World& world, glm::vec2 screen, glm::vec2 point) {
  // Sliders are tried before buttons, so a slider wins where both lie under the point. The value
  // is set at once, and a click without movement moves the slider too.
  if (Slider* s = WidgetPainter::sliderAt(world, screen, point)) {
    dragging_ = s;
    s->setValue(WidgetPainter::sliderValueAt(*s, screen, point));
    return;
  }
  // A tap on a button runs its click, as the scenario runner's call of Click does.
  if (Button* b = WidgetPainter::buttonAt(world, screen, point)) b->click();
}

void PlayerInput::key(SDL_Keycode code, bool down, World& world) {
  // Only presses are queued for the engine. They come on top of the flags below: W both queues its
  // key and sets forward_.
  if (down) {
    if (Key k = engineKey(code); k != Key::None) keys_.push_back(k);
  }
  switch (code) {
    case SDLK_w:
      forward_ = down;
      break;
    case SDLK_s:
      back_ = down;
      break;
    case SDLK_a:
      left_ = down;
      break;
    case SDLK_d:
      right_ = down;
      break;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
      sprintHold_ = down;
      break;
    case SDLK_g:
      grenadeHold_ = down;
      break;
    case SDLK_r:
      // Or-ing keeps the press when the key goes up again before apply() runs; a plain assignment
      // would lose it.
      reloadPress_ |= down;
      break;
    case SDLK_q:
      prevPress_ |= down;
      break;
    case SDLK_e:
      nextPress_ |= down;
      break;
    case SDLK_h:
      holsterPress_ |= down;
      break;
    case SDLK_TAB:
      if (down) cursorFreed_ = !cursorFreed_;
      break;
    case SDLK_F12:
      screenshotRequested_ |= down;
      break;
    case SDLK_ESCAPE:
      if (down)
        if (Button* b = backButton(world)) b->click();
      break;
    default:
      // 0 stands for no choice, so just 1 to 9 select. Of two digits in one frame the later one
      // counts.
      if (down && code >= SDLK_1 && code <= SDLK_9) weaponPress_ = static_cast<int>(code - SDLK_0);
      break;
  }
}

void PlayerInput::apply(World& world) {
  InputService& service = world.service<InputService>();
  // The engine gets its keys even without a live player, so menus receive them too.
  for (Key k : keys_) service.pressKey(k);
  keys_.clear();
  // Opposite keys cancel out: left and right together give 0.
  float moveX = (right_ ? 1.0f : 0.0f) - (left_ ? 1.0f : 0.0f);
  float moveY = (forward_ ? 1.0f : 0.0f) - (back_ ? 1.0f : 0.0f);
  if (FpsInput* in = livePlayerInput(world)) {
    in->moveX = moveX;
    in->moveY = moveY;
    // Added to what the FpsInput already holds, as the presses below are or-ed in, so input from
    // elsewhere in the same frame survives. 25 pixels turn the view by 25 * 0.08 = 2 degrees.
    in->lookX += look_.x * kLookDegreesPerPixel;
    in->lookY += look_.y * kLookDegreesPerPixel;
    // updateCapture() leaves firePress_ set when it frees the mouse, so fire is also tied to the
    // capture here.
    in->fireHold = fireHold_ && mouseLook_;
    in->firePress = in->firePress || (firePress_ && mouseLook_);
    in->zoomHold = zoomHold_;
    in->sprintHold = sprintHold_;
    in->grenadeHold = grenadeHold_;
    in->reloadPress = in->reloadPress || reloadPress_;
    in->selectNextPress = in->selectNextPress || nextPress_;
    in->selectPrevPress = in->selectPrevPress || prevPress_;
    in->holsterPress = in->holsterPress || holsterPress_;
    if (weaponPress_ > 0) in->selectWeaponPress[static_cast<size_t>(weaponPress_)] = true;
  }
  // Emptied even when no player took the input, or presses made in a menu or while dead would act
  // later.
  look_ = {};
  firePress_ = reloadPress_ = nextPress_ = prevPress_ = holsterPress_ = false;
  weaponPress_ = 0;
}

void PlayerInput::updateCapture(World& world, SDL_Window* window) {
  // A screen opened over the level's own HUD (the result screens) wants the pointer, even
  // though the clock still runs under it: the HUD that was on top when the level began is
  // the only one under which the mouse looks.
  const bool inLevel = livePlayerInput(world) != nullptr;
  const std::string screen = inLevel ? screenKey(world) : std::string();
  // Forgetting the screen when no player is live lets the next level record its own HUD.
  if (!inLevel)
    levelScreen_.clear();
  else if (levelScreen_.empty())
    levelScreen_ = screen;
  bool want = inLevel && world.time().timeScale > 0.0f && !cursorFreed_ && screen == levelScreen_;
  // SDL is called just on a change; otherwise the pointer would be warped to the middle each frame
  // while a menu is open.
  if (want != mouseLook_) {
    mouseLook_ = want;
    SDL_SetRelativeMouseMode(want ? SDL_TRUE : SDL_FALSE);
    if (!want) {
      // Fire held as the capture ends must not resume when the capture returns without a new
      // click.
      fireHold_ = false;
      int w = 0, h = 0;
      SDL_GetWindowSize(window, &w, &h);
      SDL_WarpMouseInWindow(window, w / 2, h / 2);
    }
  }
}

}  // namespace ft::window
