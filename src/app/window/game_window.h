#pragma once
// The desktop window of the game: an SDL2 window with an OpenGL 3.3 core context, Dear ImGui
// over it for the widgets, the 3D scene renderer, the player's mouse and keyboard and the
// tone audio. The caller runs the World's frames; after each one, present() draws the World
// as it now is. Throws WindowError when the window or the GL context cannot be made.

#include <SDL2/SDL.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/window/player_input.h"
#include "app/window/scene_renderer.h"
#include "app/window/tone_audio.h"
#include "app/window/widget_painter.h"

namespace ft {
class World;
}

namespace ft::window {

struct WindowError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A frame read back from the window: RGB, 3 bytes a pixel, rows from the top.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
  const uint8_t* at(int x, int y) const {
    return &rgb[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3];
  }
};

class GameWindow {
 public:
  GameWindow(int width, int height, const std::string& fontFile, bool vsync);
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  // Handles the window's pending events; with `playerInput` they drive the game (mouse,
  // keys, taps), otherwise only closing counts. Returns false once the window was closed.
  bool pollEvents(World& world, bool playerInput);
  // Writes the player's input of this frame into the World (before World::step).
  void applyInput(World& world) { input_.apply(world); }
  // The player asked for a screenshot (F12) since the last call.
  bool takeScreenshotRequest() { return input_.takeScreenshotRequest(); }
  // Draws the World, feeds the audio; the frame stays readable until the next present().
  void draw(World& world, bool consumeAudio);
  // Reads the drawn frame back (before swap).
  Pixels readPixels() const;
  void swap();

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<DrawnText>& texts() const { return painter_->texts(); }
  const ViewInfo& view() const { return view_; }
  const ToneAudio& audio() const { return *audio_; }
  std::string renderer() const;

 private:
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  int width_, height_;
  std::unique_ptr<SceneRenderer> scene_;
  std::unique_ptr<WidgetPainter> painter_;
  std::unique_ptr<ToneAudio> audio_;
  PlayerInput input_;
  ViewInfo view_;
  bool imgui_ = false;
};

bool savePng(const std::string& path, const Pixels& pixels);

}  // namespace ft::window
