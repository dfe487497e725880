#pragma once
// Draws the game's own widgets where their RectTransform puts them, over the 3D view, with
// Dear ImGui's draw lists: images as coloured rectangles named by their sprite (filled as far
// as their fill amount), buttons, sliders and texts in the window's font. Also the pieces a
// HUD draws itself: the crosshair, the minimap's dots, the damage indicator, the fade cover.
// Hit-tests clicks against the same rectangles. Reads the World only.

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "app/window/scene_renderer.h"

struct ImFont;
struct ImDrawList;

namespace ft {
class World;
class GameObject;
class Button;
class Slider;
class Text;
}  // namespace ft

namespace ft::window {

// A text as drawn in the last frame: screenshot checks compare it with the layout.
struct DrawnText {
  std::string path;  // scene object path, "Canvas/Hud/LevelTimer"
  std::string text;
  float x = 0, y = 0, w = 0, h = 0;  // the widget's rectangle, pixels from the top left
};

class WidgetPainter {
 public:
  explicit WidgetPainter(ImFont* font) : font_(font) {}

  // Draws every active widget of the loaded scenes, in hierarchy order (later on top).
  void draw(World& world, glm::vec2 screen, const ViewInfo& view);
  const std::vector<DrawnText>& texts() const { return texts_; }

  // The topmost interactable button / slider under a point, or null.
  static Button* buttonAt(World& world, glm::vec2 screen, glm::vec2 point);
  static Slider* sliderAt(World& world, glm::vec2 screen, glm::vec2 point);
  // The slider value a point stands for along its rectangle.
  static float sliderValueAt(const Slider& slider, glm::vec2 screen, glm::vec2 point);

 private:
  void drawObject(GameObject& object, const std::string& path, glm::vec2 screen);
  void drawText(const Text& text, const std::string& path, float x, float y, float w, float h);
  void drawFitted(const std::string& text, float x, float y, float w, float h, float heightShare,
                  float widthShare);
  void drawMinimap(World& world, float x, float y, float w, float h);
  void drawOverlays(World& world, glm::vec2 screen, const ViewInfo& view);
  void drawCover(World& world, glm::vec2 screen);

  ImFont* font_;
  ImDrawList* list_ = nullptr;
  std::vector<DrawnText> texts_;
};

}  // namespace ft::window
