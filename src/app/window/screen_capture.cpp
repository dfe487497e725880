/*
 * After each drawn frame, the screen on show is named by screenKey() and its frames are counted.
 * Once it has stayed up long enough, capture() reads the frame back, writes it as a PNG with its
 * texts as JSON, and passes both to the callback. A second capture follows kLaterFrames later. It
 * has to run before the swap, while the frame can still be read.
 */
#include "app/window/screen_capture.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "platform/engine/core/world.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/fpskit/player_controller.h"

namespace ft::window {

// The last active stretched object found wins, so later scenes and siblings override earlier ones.
// Only roots and their direct children are looked at. Without a match the active scene's name is
// used.
std::string screenKey(World& world) {
  std::string key;
  for (Scene* s : world.loadedScenes()) {
    for (GameObject* root : s->rootObjects()) {
      auto consider = [&](GameObject& o) {
        const RectTransform* r = RectTransform::of(o);
        if (r && r->stretch && o.activeInHierarchy() && !o.destroying())
          key = s->name() + "-" + o.name();
      };
      consider(*root);
      for (GameObject* child : root->children()) consider(*child);
    }
  }
  if (!key.empty()) return key;
  Scene* active = world.activeScene();
  return active ? active->name() : "none";
}

void ScreenCapture::afterDraw(World& world, GameWindow& window) {
  std::string key = screenKey(world);
  if (key != current_) {
    current_ = key;
    frames_ = 0;
  }
  ++frames_;
  const bool level = window.view().valid && world.findObjectOfType<PlayerController>();
  const int settle = level ? kSettleFramesWithView : kSettleFrames;
  // The count restarts whenever the key changes, so a screen left too early gets another chance
  // when it returns.
  if (frames_ == settle && !saved_.count(key)) capture(world, window, key, false);
  if (frames_ == settle + kLaterFrames && !saved_.count(key + "-later"))
    capture(world, window, key, true);
}

void ScreenCapture::capture(World& world, GameWindow& window, const std::string& name, bool later) {
  std::string file = later ? name + "-later" : name;
  // Marked before writing, so a failed write is not tried again.
  saved_.insert(file);
  Pixels pixels = window.readPixels();
  if (!directory_.empty()) {
    std::filesystem::path dir(directory_);
    std::error_code ec;
    // With the error code this does not throw; a missing directory shows up as a failed save
    // below.
    std::filesystem::create_directories(dir, ec);
    std::string png = (dir / (file + ".png")).string();
    if (!savePng(png, pixels) ||
        !saveTexts((dir / (file + ".json")).string(), name, pixels, window.texts())) {
      std::cerr << "fireteam window: cannot write " << png << "\n";
      failed_ = true;
    }
  }
  // The Capture points at the local pixels, so the callback must copy what it wants to keep.
  if (callback_) callback_(Capture{name, later, &pixels, &window.texts(), &window.view(), &world});
}

bool saveTexts(const std::string& path, const std::string& screen, const Pixels& pixels,
               const std::vector<DrawnText>& texts) {
  nlohmann::json j{{"screen", screen}, {"width", pixels.width}, {"height", pixels.height}};
  nlohmann::json& list = j["texts"] = nlohmann::json::array();
  for (const DrawnText& t : texts)
    list.push_back({{"path", t.path}, {"text", t.text}, {"rect", {t.x, t.y, t.w, t.h}}});
  std::ofstream out(path);
  out << j.dump(1) << "\n";
  // A file that could not be opened leaves the stream failed, which gives false here.
  return static_cast<bool>(out);
}

}  // namespace ft::window
