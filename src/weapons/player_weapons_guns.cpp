// The gun side of PlayerWeapons: unlock flags to owned slots, the HUD picture of the gun in
// hand, the in-level gun panel, and ownership from gun-details records.

#include <string>
#include <utility>

#include "level/game_play_manger.h"
#include "platform/engine/core/world.h"
#include "platform/engine/reflect/field_traits.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/text.h"
#include "platform/fpskit/weapon_behavior.h"
#include "state/pref_keys.h"
#include "weapons/custom_guns_details.h"
#include "weapons/guninfo.h"
#include "weapons/player_weapons.h"
#include "weapons/weapon_slots.h"

namespace game {

// Grants guns and never takes one away: a slot without an unlock flag, or whose saved flag is not
// 1, keeps haveWeapon as it was. For example, saved flag 3 gives slot 5, the AS50.
void PlayerWeapons::CheckGunAvailable() {
  for (int slot = 0; slot < weapon_slots::count(); ++slot) {
    const int flag = weapon_slots::kSlots[slot].unlockFlag;
    if (flag == 0 || world().prefs().getInt(keys::unlockKey(flag)) != 1) continue;
    if (ft::WeaponBehavior* wb = behaviorInSlot(slot)) wb->haveWeapon = true;
  }
}

// The weapon object's name is the key: it must equal a sprite's name in AllGunsImage. With no
// match the HUD keeps its previous picture and caption, and with duplicate names the last match
// wins because the loop runs on.
void PlayerWeapons::showGunOnHud(int slot) {
  GamePlayManger* gp = GamePlayManger::GP.get();
  if (!gp || slot < 0 || slot >= slotTotal() || !weaponOrder[slot]) return;
  const std::string& name = weaponOrder[slot]->name();
  for (const ft::Sprite& picture : gp->AllGunsImage) {
    if (picture.name != name) continue;
    if (gp->CurrentGunImage) gp->CurrentGunImage->sprite = picture;
    if (gp->CG_Name) gp->CG_Name->text = picture.name;
  }
}

void PlayerWeapons::CurrentGunStatLoadToGamePlay() {
  world().log().info("dfsjkhjfhsdjhfjhsdjfhjkshdjkfh");
  showGunOnHud(currentWeapon);
  GamePlayManger* gp = GamePlayManger::GP.get();
  if (!gp || !gp->CurrentGunImage) return;
  if (ft::Button* button = gp->CurrentGunImage->getComponent<ft::Button>()) {
    // Old listeners go first, so calling this again leaves one listener and a tap opens the panel
    // once.
    button->onClick.removeAllListeners();
    button->onClick.addListener(
        [self = ft::Handle<PlayerWeapons>(this)] {
          if (self) self->SelectUnlockedGuns();
        },
        "PlayerWeapons.SelectUnlockedGuns");
  }
}

// Ownership is refreshed from the saved flags before the panel is rebuilt, so a gun unlocked since
// the last opening gets its button.
void PlayerWeapons::SelectUnlockedGuns() {
  world().log().info("Updating Gun Status in GamePlay");
  CheckGunAvailable();
  GamePlayManger* gp = GamePlayManger::GP.get();
  if (!gp) return;

  if (ft::GameObject* panel = gp->panelToAttachunlockGunsButtons.get()) {
    // Destruction is carried out at the end of the frame; detach first so the panel holds
    // only the new set even when it is opened twice in one frame.
    const std::vector<ft::GameObject*> old = panel->children();
    // The loop walks a copy of the child list, because detaching a button changes the panel's own
    // list.
    for (ft::GameObject* button : old) {
      button->setParent(nullptr);
      world().destroy(*button);
    }
  }
  if (gp->GunSelectionPanel) gp->GunSelectionPanel->setActive(true);
  world().log().info("oly oley oley");

  const ft::Template* buttonTemplate = ft::templateOf(gp->GunButtonTemplate);
  ft::GameObject* panel = gp->panelToAttachunlockGunsButtons.get();
  if (!buttonTemplate || !panel) return;

  for (int i = 0; i < slotTotal(); ++i) {
    const ft::WeaponBehavior* wb = behaviorInSlot(i);
    if (!wb || !wb->isGun || !wb->haveWeapon) continue;
    ft::GameObject* button = world().instantiate(*buttonTemplate, panel);
    if (!button) continue;
    gp->settingUpGunsButtonSize(button);
    // Picture, slot number and tap are all set inside the name match, so a gun's button depends on
    // a sprite named exactly like its weapon object.
    for (const ft::Sprite& picture : gp->AllGunsImage) {
      if (picture.name != weaponOrder[i]->name()) continue;
      if (ft::GameObject* face = button->child(0))
        if (ft::Image* image = face->getComponent<ft::Image>()) image->sprite = picture;
      guninfo* info = button->getComponent<guninfo>();
      // The slot number is stored on the button and read back at the tap, which lets one listener
      // body serve all slots.
      if (info) info->GunInfo = i;
      if (ft::Button* tap = button->getComponent<ft::Button>()) {
        tap->onClick.addListener(
            [self = ft::Handle<PlayerWeapons>(this), info = ft::Handle<guninfo>(info)] {
              if (self && info) self->OnClick(info->GunInfo);
            },
            "PlayerWeapons.OnClick");
      }
    }
  }
}

// The HUD picture is looked up from the tapped slot and not from currentWeapon, because
// SelectWeapon may wait 0.2 s before it changes currentWeapon.
void PlayerWeapons::OnClick(int no) {
  world().log().info(std::to_string(no) + "Gun");
  StartSelectWeapon(no);
  GamePlayManger* gp = GamePlayManger::GP.get();
  if (gp && gp->GunSelectionPanel) gp->GunSelectionPanel->setActive(false);
  world().log().info("clicked!");
  showGunOnHud(no);
}

// Works in both directions, unlike CheckGunAvailable: a record whose HasGun is false also takes
// the gun away.
void PlayerWeapons::CheckForGUnsAvailability() {
  for (int i = 0; i < slotTotal(); ++i) {
    ft::WeaponBehavior* wb = behaviorInSlot(i);
    if (!wb) continue;
    auto* details = dynamic_cast<CustomGunsDetails*>(wb->gunDetails.get());
    // The cast also gives null for a record of another type, so that case is logged and skipped
    // like a missing record.
    if (!details) {
      world().log().error("CheckForGUnsAvailability: weapon '" + weaponOrder[i]->name() +
                          "' in slot " + std::to_string(i) +
                          " has no gun-details record; its ownership is left as it is");
      continue;
    }
    wb->haveWeapon = details->HasGun();
  }
}

}  // namespace game
