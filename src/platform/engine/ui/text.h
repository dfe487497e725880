#pragma once
// A text widget: the string a label shows. Menus and the HUD write it in any phase; the
// scenario runner reads it through `text`. Headless, nothing is drawn.

#include <string>

#include "platform/engine/core/component.h"

namespace ft {

class Text : public Component {
 public:
  std::string text;
};

}  // namespace ft
