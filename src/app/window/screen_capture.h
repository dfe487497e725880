#pragma once
// Screenshots of the screens a run goes through: each screen (the scene with the topmost
// full-screen panel on show, "GamePlay-Hud") is captured once it has been on for a while,
// and once more a few seconds later, so two frames of one screen can be compared. Each
// capture goes to a PNG with a JSON beside it (the texts drawn and their rectangles), and
// to a callback for in-process checks.

#include <functional>
#include <set>
#include <string>

#include "app/window/game_window.h"

namespace ft {
class World;
}

namespace ft::window {

struct Capture {
  std::string screen;  // "GamePlay-Hud"
  bool later = false;  // the second capture of the screen
  const Pixels* pixels = nullptr;
  const std::vector<DrawnText>* texts = nullptr;
  const ViewInfo* view = nullptr;
  World* world = nullptr;
};

// The scene and topmost full-screen panel on show: "LevelSelection-MainMenuPanel".
std::string screenKey(World& world);

class ScreenCapture {
 public:
  // A screen is captured after this many frames (more in a level: its first soldiers take
  // a few seconds to come into view), and again kLaterFrames later.
  static constexpr int kSettleFrames = 45;
  static constexpr int kSettleFramesWithView = 240;
  static constexpr int kLaterFrames = 150;

  // `directory` empty: no files, only the callback.
  ScreenCapture(std::string directory, std::function<void(const Capture&)> callback)
      : directory_(std::move(directory)), callback_(std::move(callback)) {}
  // After a frame was drawn, before the swap.
  void afterDraw(World& world, GameWindow& window);
  const std::set<std::string>& saved() const { return saved_; }
  // A capture's PNG or JSON could not be written (each is reported as it happens).
  bool failed() const { return failed_; }

 private:
  void capture(World& world, GameWindow& window, const std::string& name, bool later);

  std::string directory_;
  std::function<void(const Capture&)> callback_;
  std::string current_;
  int frames_ = 0;
  std::set<std::string> saved_;
  bool failed_ = false;
};

// Writes the texts drawn in a frame with their rectangles, as JSON.
bool saveTexts(const std::string& path, const std::string& screen, const Pixels& pixels,
               const std::vector<DrawnText>& texts);

}  // namespace ft::window
