#pragma once
// Opens and closes one menu panel from a button (the settings panel, the store's dialogs):
// the scene wires a button's click to Open or Close. Panels that SceneHandler switches do not
// need it.

#include "platform/engine/core/component.h"

namespace game {

class PanelSwitch : public ft::Component {
 public:
  ft::Handle<ft::GameObject> panel;

  void Open();
  void Close();
};

}  // namespace game
