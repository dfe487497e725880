// Medkits and grenades: the stored stock, its HUD counts and buttons.

#include "level/game_play_manger.h"
#include "level/hud_widgets.h"
#include "level/player.h"
#include "platform/engine/core/world.h"
#include "platform/fpskit/player_controller.h"
#include "state/pref_keys.h"
#include "state/stored_values.h"
#include "weapons/player_weapons.h"

namespace game {

// AvlMedkits is a copy of the stored count, and medkitButton tests the copy, not the store. Run
// this after changing the stored count elsewhere, or the button works from an old number.
void GamePlayManger::medkitUpdate() {
  AvlMedkits = world().prefs().getInt(keys::Medkits);
  hud::setText(medkitLeft, std::to_string(world().prefs().getInt(keys::Medkits)));
}

void GamePlayManger::medkitButton() {
  if (AvlMedkits <= 0) return;
  AvlMedkits -= 1;
  // The store takes the same step as the field. The medkitUpdate call below reloads the field from
  // the store, so this must come before it.
  addToStored(world().prefs(), keys::Medkits, -1);
  if (Player::Instance && Player::Instance->playerController)
    Player::Instance->playerController->hitPoints = 100.0f;
  medkitUpdate();
}

void GamePlayManger::GradeDisplayValues() {
  const int32_t grenades = world().prefs().getInt(keys::GrenadeAmmo);
  // A negative count leaves the button and its text as they were.
  if (grenades < 0) return;
  if (grenades == 0) {
    hud::setActive(useGrenadeBtn, false);
    return;
  }
  hud::setActive(useGrenadeBtn, true);
  hud::setText(granadesLeftText, std::to_string(grenades));
}

void GamePlayManger::GradeValueUpdates() {
  auto& prefs = world().prefs();
  if (prefs.getInt(keys::GrenadeAmmo) < 0) return;
  // The returned count is the one after the change: from 3 the text becomes 2, from 1 the button
  // is hidden.
  const int32_t left = addToStored(prefs, keys::GrenadeAmmo, -1);
  if (left <= 0) {
    hud::setActive(useGrenadeBtn, false);
    return;
  }
  hud::setActive(useGrenadeBtn, true);
  hud::setText(granadesLeftText, std::to_string(left));
}

void GamePlayManger::GrenadeRefresh() {
  // Unlike GradeDisplayValues this shows the button whatever the count is; Player calls it right
  // after adding a grenade.
  hud::setActive(useGrenadeBtn, true);
  hud::setText(granadesLeftText, std::to_string(world().prefs().getInt(keys::GrenadeAmmo)));
  if (PlayerWeapons::PW) PlayerWeapons::PW->GranedeUpdateAmmo();
}

}  // namespace game
