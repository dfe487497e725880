/*
 * Registers Button for reflection and turns a click into a run of onClick, provided the button is
 * interactable, active and enabled; otherwise nothing runs.
 */
#include "platform/engine/ui/button.h"

#include "platform/engine/reflect/reflect.h"

namespace ft {

namespace {
const auto buttonReflection = reflect<Button>("Button")
                                  .field("onClick", &Button::onClick)
                                  .field("interactable", &Button::interactable)
                                  .op("Click", &Button::click);
}  // namespace

bool Button::click() {
  if (!interactable || !isActiveAndEnabled()) return false;
  onClick.invoke();
  return true;
}

}  // namespace ft
