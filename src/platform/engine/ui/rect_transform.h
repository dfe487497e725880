#pragma once
// Where a widget sits on the screen, as mobile UI layouts place it: a point of the parent's
// rectangle (the anchor, 0..1 from the top left), the widget's own point put there (the
// pivot), an offset and a size in reference pixels (kReferenceWidth x kReferenceHeight),
// all scaled with the screen. Data only, set in content: headless nothing reads it; the
// window lays out, draws and hit-tests the widgets of an object with it.

#include <glm/vec2.hpp>

#include "platform/engine/core/component.h"

namespace ft {

struct TypeInfo;

// A rectangle on the screen in pixels, from the top left, y downwards.
struct ScreenRect {
  float x = 0, y = 0, w = 0, h = 0;
  bool contains(glm::vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
  glm::vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
};

class RectTransform : public Component {
 public:
  static constexpr float kReferenceWidth = 1280.0f;
  static constexpr float kReferenceHeight = 720.0f;

  glm::vec2 anchor{0.5f};         // in the parent's rectangle: (0,0) top left, (1,1) bottom right
  glm::vec2 pivot{0.5f};          // in this rectangle, the point placed at the anchor
  glm::vec2 offset{0.0f};         // reference pixels from the anchor, y downwards
  glm::vec2 size{100.0f, 40.0f};  // reference pixels
  bool stretch = false;           // fills the parent's rectangle; the rest is ignored
  // A layout group for the children (rows of buttons made at run time, a level grid): child
  // N is moved by (N mod childColumns) x childStep.x and (N div childColumns) x childStep.y
  // reference pixels; childColumns 0 puts them all in one row.
  glm::vec2 childStep{0.0f};
  int childColumns = 0;

  // The reference pixel's size on a screen of `screen` pixels: the reference resolution
  // fits the screen whole, so nothing laid out for it leaves a wider or taller screen.
  static float scaleFor(glm::vec2 screen);
  // This widget's rectangle on a screen of `screen` pixels, placed in the rectangle of the
  // nearest ancestor object that has a RectTransform, or in the whole screen.
  ScreenRect screenRect(glm::vec2 screen) const;
  // The rectangle of `object`'s RectTransform, or null when it has none.
  static const RectTransform* of(const GameObject& object);

 private:
  static const TypeInfo& kType;
};

}  // namespace ft
