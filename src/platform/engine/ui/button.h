#pragma once
// A tappable button: clicking runs its onClick calls, wired in data files or added by code.
// The touch layer, bots and the scenario runner click it (operation "Click") in any phase.

#include "platform/engine/core/component.h"
#include "platform/engine/reflect/event.h"

namespace ft {

class Button : public Component {
 public:
  Event onClick;
  // A button that is not interactable ignores clicks (it shows greyed out).
  bool interactable = true;

  // Runs onClick when the button is interactable and active and enabled; returns whether
  // it did.
  bool click();
};

}  // namespace ft
