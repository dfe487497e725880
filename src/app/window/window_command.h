#pragma once
// `fireteam window`: the game in a desktop window, played with mouse and keyboard from the
// splash on the same preferences store as `fireteam play`, or watched while a scenario or the
// bot plays it; with --screenshot it renders a number of frames and saves the last one.

#include <cstdint>
#include <functional>
#include <string>

#include "app/window/screen_capture.h"
#include "platform/engine/core/result.h"

namespace ft::app {
struct CommonOptions;
}

namespace ft::window {

struct WindowOptions {
  std::string prefsPath;
  std::string screenshot;  // save the frame after `frames` frames here, then stop
  int frames = 0;          // 0: until the window is closed (or the scenario ends)
  std::string scenario;
  bool bot = false;
  std::string skill;
  std::string size = "1280x720";
  std::string screenshotsDir;  // a PNG of every screen the run shows
  uint64_t seed = 0;
  bool showLog = false;
  std::string fontFile;
};

struct WindowSize {
  int width = 0, height = 0;
};
// Width and height from "WxH"; fails when it is not two sizes in 160..7680.
Result<WindowSize> parseSize(const std::string& text);

// Runs the command; `onCapture` sees every screen capture (tests check the frames with it).
int windowCommand(const app::CommonOptions& common, const WindowOptions& options,
                  const std::function<void(const Capture&)>& onCapture = {});

}  // namespace ft::window
