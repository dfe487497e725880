/*
 * Sets one scene-assigned object active or inactive. With no panel assigned both operations do
 * nothing, and repeating one just sets the same state again, so neither tracks whether it's open.
 */
#include "menus/panel_switch.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/reflect/reflect.h"

namespace game {

namespace {
const auto panelSwitchReflection = ft::reflect<PanelSwitch>("PanelSwitch")
                                       .field("panel", &PanelSwitch::panel)
                                       .op("Open", &PanelSwitch::Open)
                                       .op("Close", &PanelSwitch::Close);
}

void PanelSwitch::Open() {
  if (panel) panel->setActive(true);
}

void PanelSwitch::Close() {
  if (panel) panel->setActive(false);
}

}  // namespace game
