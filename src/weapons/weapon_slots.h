#pragma once
// The one definition of the player's weapon slots: which weapon each slot holds, its role and
// the store's unlock flag that gives it. The player template's weaponOrder and grenadeOrder
// are checked against it when content is validated; code asks it for slot numbers.

#include <array>
#include <optional>
#include <string_view>

namespace game::weapon_slots {

enum class Role { Holster, Backup, Gun, Grenade };

struct Slot {
  std::string_view weapon;  // the weapon object's name under the camera rig's Weapons
  Role role;
  int unlockFlag;  // the store's unlock flag number (UnlockR<N>) that gives it; 0 for none
};

inline constexpr std::array<Slot, 17> kSlots{{
    {"Holster", Role::Holster, 0},
    {"Pistol", Role::Backup, 0},
    {"M4", Role::Gun, 0},
    {"UMP45", Role::Gun, 1},
    {"AWM", Role::Gun, 2},
    {"AS50", Role::Gun, 3},
    {"SVD", Role::Gun, 4},
    {"SCAR", Role::Gun, 5},
    {"M249", Role::Gun, 6},
    {"MP5", Role::Gun, 7},
    {"Grenade", Role::Grenade, 0},
    {"Shotgun", Role::Gun, 0},
    {"RPG", Role::Gun, 0},
    {"AUG", Role::Gun, 8},
    {"FAMAS", Role::Gun, 9},
    {"G36", Role::Gun, 10},
    {"Barrett", Role::Gun, 11},
}};

inline constexpr int count() { return static_cast<int>(kSlots.size()); }

inline constexpr int slotOf(Role role) {
  for (int i = 0; i < count(); ++i)
    if (kSlots[i].role == role) return i;
  return -1;
}

inline constexpr int kGrenade = slotOf(Role::Grenade);

// The slot that store unlock flag `flag` gives, if any.
inline constexpr std::optional<int> slotOfUnlock(int flag) {
  for (int i = 0; i < count(); ++i)
    if (flag > 0 && kSlots[i].unlockFlag == flag) return i;
  return std::nullopt;
}

}  // namespace game::weapon_slots
