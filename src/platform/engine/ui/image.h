#pragma once
// An image widget: the sprite it shows, its tint and how much of it is filled (health bars,
// reload rings). The component's enabled flag is whether the image shows. Written by menus and
// the HUD in any phase; read by the scenario runner through fillAmount() and `sprite`.

#include <glm/vec4.hpp>

#include "platform/engine/core/component.h"
#include "platform/engine/reflect/assets.h"

namespace ft {

struct TypeInfo;

class Image : public Component {
 public:
  Sprite sprite;
  glm::vec4 color{1.0f};

  // Held in 0..1: larger values read as 1, smaller (and NaN) as 0, however the field was
  // written. A data file with a fill outside 0..1 is refused when the content is checked.
  float fillAmount() const { return clamp01(fillAmount_); }
  void setFillAmount(float amount) { fillAmount_ = clamp01(amount); }

 protected:
  void awake() override;

 private:
  static const TypeInfo& kType;
  static float clamp01(float v);

  float fillAmount_ = 1.0f;
};

}  // namespace ft
