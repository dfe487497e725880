/*
 * Registers RectTransform with its content checks and computes a widget's rectangle in screen
 * pixels. The rectangle is worked out recursively from the nearest ancestor that has one, and
 * nothing is cached, so a changed field shows in the next call.
 */
#include "platform/engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/reflect/reflect.h"

namespace ft {

namespace {
bool finite(glm::vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
}  // namespace

const TypeInfo& RectTransform::kType =
    reflect<RectTransform>("RectTransform")
        .field("anchor", &RectTransform::anchor)
        .field("pivot", &RectTransform::pivot)
        .field("offset", &RectTransform::offset)
        .field("size", &RectTransform::size)
        .field("stretch", &RectTransform::stretch)
        .field("childStep", &RectTransform::childStep)
        .field("childColumns", &RectTransform::childColumns)
        .validate([](RectTransform& r) -> std::string {
          if (!finite(r.anchor) || !finite(r.pivot) || !finite(r.offset) || !finite(r.size))
            return "a rectangle value is not a finite number";
          if (!finite(r.childStep)) return "childStep is not a finite number";
          // NaN would pass these comparisons, so the finite checks come first.
          if (r.size.x < 0 || r.size.y < 0) return "size is negative";
          if (r.childColumns < 0) return "childColumns is negative";
          return {};
        })
        .info();

float RectTransform::scaleFor(glm::vec2 screen) {
  // A 1920 x 720 screen gives min(1.5, 1) = 1: the tighter side decides.
  return std::max(0.0f, std::min(screen.x / kReferenceWidth, screen.y / kReferenceHeight));
}

const RectTransform* RectTransform::of(const GameObject& object) {
  return object.getComponent<RectTransform>();
}

ScreenRect RectTransform::screenRect(glm::vec2 screen) const {
  ScreenRect parent{0, 0, screen.x, screen.y};
  for (const GameObject* o = gameObject().parent(); o; o = o->parent()) {
    if (const RectTransform* r = of(*o)) {
      parent = r->screenRect(screen);
      // One ancestor is enough, as its own call has already climbed further.
      break;
    }
  }
  if (stretch) return parent;
  const float s = scaleFor(screen);
  glm::vec2 step(0.0f);
  if (const GameObject* p = gameObject().parent()) {
    // Only the direct parent can be a layout group, while the rectangle may come from further up.
    if (const RectTransform* group = of(*p); group && group->childStep != glm::vec2(0.0f)) {
      const int i = gameObject().siblingIndex();
      // Using i + 1 columns keeps every child in row 0 and avoids dividing by zero. With 3
      // columns, child 4 lands in column 1, row 1.
      const int columns = group->childColumns > 0 ? group->childColumns : i + 1;
      step = glm::vec2(static_cast<float>(i % columns), static_cast<float>(i / columns)) *
             group->childStep;
    }
  }
  const glm::vec2 sized = size * s;
  // With the default fields on a 1280 x 720 screen and no parent, x is 640 - 50 = 590 and y is 360
  // - 20 = 340.
  const glm::vec2 at = glm::vec2(parent.x, parent.y) + anchor * glm::vec2(parent.w, parent.h) +
                       (offset + step) * s - pivot * sized;
  return {at.x, at.y, sized.x, sized.y};
}

}  // namespace ft
