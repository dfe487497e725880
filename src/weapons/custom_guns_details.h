#pragma once
// A gun-details record: one gun's name, price and free flag, with its ownership kept in the
// preferences under the gun's name. Weapon behaviours point to one through their gun-details
// field; PlayerWeapons::CheckForGUnsAvailability and scene buttons call it.

#include <cstdint>
#include <string>

#include "platform/engine/core/component.h"

namespace game {

enum class WeaponName : int32_t { UNP = 0, Awm = 1, AS50 = 2, SWD = 3, Scar = 4 };

// The enumerator's name, which is also the preference key of the gun's ownership.
const char* weaponNameKey(WeaponName name);

class CustomGunsDetails : public ft::Component {
 public:
  int gunNo = 0;
  WeaponName weaponName = WeaponName::UNP;
  bool isFree = false;
  int weaponPrice = 0;

  bool HasGun();
  void PurchaseGun();
  bool CanPurchaseGun(int userCash);
};

}  // namespace game
