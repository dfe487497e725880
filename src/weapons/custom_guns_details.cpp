/*
 * Answers whether a gun is owned or affordable and records a purchase. Ownership lives in the
 * preferences store under the text from weaponNameKey(), so records with the same weaponName share
 * one ownership flag.
 */
#include "weapons/custom_guns_details.h"

#include "platform/engine/core/world.h"
#include "platform/engine/reflect/reflect.h"

namespace game {

namespace {

// The lambda runs while the file's statics are initialised, in order of definition, so the enum
// names are registered before the reflection below that has a WeaponName field.
const bool enumNames = [] {
  ft::registerEnum<WeaponName>({"UNP", "Awm", "AS50", "SWD", "Scar"});
  return true;
}();

const auto customGunsDetailsReflection =
    ft::reflect<CustomGunsDetails>("CustomGunsDetails")
        .field("gunNo", &CustomGunsDetails::gunNo)
        .field("weaponName", &CustomGunsDetails::weaponName)
        .field("isFree", &CustomGunsDetails::isFree)
        .field("weaponPrice", &CustomGunsDetails::weaponPrice)
        .op("HasGun", &CustomGunsDetails::HasGun)
        .op("PurchaseGun", &CustomGunsDetails::PurchaseGun)
        .op("CanPurchaseGun", &CustomGunsDetails::CanPurchaseGun);

}  // namespace

// These strings are stored keys: changing one would cut players off from guns they already own. A
// value that matches no enumerator, such as 7, falls through to "UNP".
const char* weaponNameKey(WeaponName name) {
  switch (name) {
    case WeaponName::UNP:
      return "UNP";
    case WeaponName::Awm:
      return "Awm";
    case WeaponName::AS50:
      return "AS50";
    case WeaponName::SWD:
      return "SWD";
    case WeaponName::Scar:
      return "Scar";
  }
  return "UNP";
}

// A free gun counts as owned without a look at the store; otherwise the stored value must be
// exactly 1.
bool CustomGunsDetails::HasGun() {
  return isFree || world().prefs().getInt(weaponNameKey(weaponName)) == 1;
}

// Only sets the flag. Price and cash play no part here, so the caller has to ask CanPurchaseGun()
// and handle the payment itself.
void CustomGunsDetails::PurchaseGun() { world().prefs().setInt(weaponNameKey(weaponName), 1); }

// Exact cash is enough: 500 buys a gun priced 500.
bool CustomGunsDetails::CanPurchaseGun(int userCash) { return userCash >= weaponPrice; }

}  // namespace game
