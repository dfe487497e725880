/*
 * Checks how a gun pickup settles on a weapon slot, how gun records store and report ownership,
 * and how a reload fill is nudged. The pickup and record tests build small worlds by hand, while
 * the slot test uses the shared weapons fixture. Ownership runs from a preference named after the
 * gun, through the record's HasGun, into the slot's haveWeapon when CheckForGUnsAvailability is
 * called. The pickup tests need the scene slot set before the first step, because that step may
 * overwrite it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/core/world.h"
#include "platform/engine/ui/image.h"
#include "platform/fpskit/weapon_behavior.h"
#include "weapons/collect_guns.h"
#include "weapons/custom_guns_details.h"
#include "weapons/player_weapons.h"
#include "weapons/reloading.h"
#include "weapons_fixture.h"

namespace game::test {
namespace {

// A gun pickup with `models` inactive children, as the scene leaves it before it starts.
CollectGuns& makePickup(ft::World& world, int models, int sceneSlot) {
  // The pickup stays inactive until its children, component and scene slot are in place, so
  // activation finds it complete. Setting the slot after activation could overwrite the one the
  // shown model decides.
  ft::GameObject& pickup = world.createObject("GunPickup");
  pickup.setActive(false);
  pickup.setTag("CollectGun");
  for (int i = 0; i < models; ++i)
    world.createObject("Model" + std::to_string(i), &pickup).setActive(false);
  auto* guns = pickup.addComponent<CollectGuns>();
  guns->SwitchGunNumber = sceneSlot;
  pickup.setActive(true);
  return *guns;
}

TEST(CollectGuns, TheShownModelDecidesTheSlot) {
  // Model 0 means slot 4 and model 1 means slot 3; later models keep the scene's slot, here 12.
  // The world is not stepped, so the index set by hand is the one ShowRandomGun uses.
  const int expected[] = {4, 3, 12, 12};
  for (int shown = 0; shown < 4; ++shown) {
    SCOPED_TRACE(shown);
    ft::World world;
    CollectGuns& guns = makePickup(world, 4, 12);
    guns.currnetGun = shown;
    guns.ShowRandomGun();
    EXPECT_EQ(guns.SwitchGunNumber, expected[shown]);
    EXPECT_TRUE(guns.gameObject().child(shown)->activeSelf());
  }
}

TEST(CollectGuns, StartCountsTheModelsAndShowsOnlyTheOneChosen) {
  // Several seeds vary the choice, so the checks are written against whichever index came out:
  // index 2 of three models, for example, must keep scene slot 11.
  for (uint64_t seed = 0; seed < 8; ++seed) {
    ft::WorldOptions options;
    options.seed = seed;
    ft::World world(std::move(options));
    CollectGuns& guns = makePickup(world, 3, 11);
    world.step(1.0f / 60.0f);
    EXPECT_EQ(guns.NumbrOfGuns, 3);
    ASSERT_GE(guns.currnetGun, 0);
    ASSERT_LT(guns.currnetGun, 3);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(guns.gameObject().child(i)->activeSelf(), i == guns.currnetGun);
    EXPECT_EQ(guns.SwitchGunNumber, guns.currnetGun == 0 ? 4 : guns.currnetGun == 1 ? 3 : 11);
  }
}

TEST(CollectGuns, APickupWithoutModelsKeepsItsSlotAndSaysWhy) {
  ft::World world;
  CollectGuns& guns = makePickup(world, 0, 11);
  world.step(1.0f / 60.0f);
  EXPECT_EQ(guns.SwitchGunNumber, 11);
  EXPECT_EQ(
      world.log().count(
          "CollectGuns: gun pickup 'GunPickup' has no gun models as children; it keeps slot 11"),
      1u);
}

TEST(CustomGunsDetails, OwnershipLivesUnderTheGunsName) {
  ft::World world;
  auto* record = world.createObject("Record").addComponent<CustomGunsDetails>();
  record->weaponName = WeaponName::Awm;
  EXPECT_FALSE(record->HasGun());
  // A stored 2 is not ownership: HasGun wants exactly 1, which is what PurchaseGun writes over it.
  world.prefs().setInt("Awm", 2);
  EXPECT_FALSE(record->HasGun());
  record->PurchaseGun();
  EXPECT_EQ(world.prefs().getInt("Awm"), 1);
  EXPECT_TRUE(record->HasGun());
  EXPECT_EQ(world.prefs().getInt("UNP"), 0);

  // A free record counts as owned although nothing was ever stored under its own key.
  auto* free = world.createObject("Free").addComponent<CustomGunsDetails>();
  free->weaponName = WeaponName::Scar;
  free->isFree = true;
  EXPECT_TRUE(free->HasGun());
}

TEST(CustomGunsDetails, APurchaseNeedsTheFullPrice) {
  ft::World world;
  auto* record = world.createObject("Record").addComponent<CustomGunsDetails>();
  record->weaponPrice = 2500;
  // The price itself is enough, and one coin less is refused, so the comparison includes equality.
  EXPECT_TRUE(record->CanPurchaseGun(2500));
  EXPECT_FALSE(record->CanPurchaseGun(2499));
  EXPECT_TRUE(record->CanPurchaseGun(1 << 30));
}

// The spelling and case of these keys matter, since ownership saved under one spelling is not
// found under another.
TEST(CustomGunsDetails, TheEnumeratorNamesAreThePreferenceKeys) {
  EXPECT_STREQ(weaponNameKey(WeaponName::UNP), "UNP");
  EXPECT_STREQ(weaponNameKey(WeaponName::Awm), "Awm");
  EXPECT_STREQ(weaponNameKey(WeaponName::AS50), "AS50");
  EXPECT_STREQ(weaponNameKey(WeaponName::SWD), "SWD");
  EXPECT_STREQ(weaponNameKey(WeaponName::Scar), "Scar");
}

class GunRecordOwnership : public WeaponsFixture {};

TEST_F(GunRecordOwnership, RecordsSetAndClearEverySlotTheyDescribe) {
  build();
  world->prefs().setInt("SWD", 1);
  ft::GameObject& records = world->createObject("GunDetails");
  for (int i = 0; i < kSlots; ++i) {
    auto* record = world->createObject(slotNames()[i], &records).addComponent<CustomGunsDetails>();
    // Slot 6 is owned through the stored SWD flag and slot 9 through being free. The other records
    // point at Awm, which is not stored, so their slots must be cleared even if the fixture had
    // given them.
    record->weaponName = i == 6 ? WeaponName::SWD : WeaponName::Awm;
    record->isFree = i == 9;
    slot(i).gunDetails = record;
  }
  // Slot 12 loses the record the loop gave it and is marked owned, so a true result afterwards
  // shows that the check left it alone.
  slot(12).gunDetails.reset();
  slot(12).haveWeapon = true;
  pw->CheckForGUnsAvailability();
  for (int i = 0; i < kSlots; ++i) {
    const bool expected = i == 6 || i == 9 || i == 12;
    EXPECT_EQ(slot(i).haveWeapon, expected) << i;  // the holster and grenades included
  }
  EXPECT_EQ(world->log().count("CheckForGUnsAvailability: weapon 'RPG' in slot 12 has no "
                               "gun-details record; its ownership is left as it is"),
            1u);
}

TEST(Reloading, AnEmptyFillIsNudgedOnceAndThenLeftAlone) {
  ft::World world;
  ft::GameObject& hud = world.createObject("Hud");
  auto* reloading = hud.addComponent<Reloading>();
  auto* image = hud.addComponent<ft::Image>();
  reloading->ReloadImage = image;
  // A fill of exactly 0 is raised to 0.1. The second call finds 0.1 and changes nothing, so
  // repeated calls do not add up, and 0.6 is likewise kept.
  image->setFillAmount(0.0f);
  reloading->ReloadingPlayerGun();
  EXPECT_FLOAT_EQ(image->fillAmount(), 0.1f);
  reloading->ReloadingPlayerGun();
  EXPECT_FLOAT_EQ(image->fillAmount(), 0.1f);
  image->setFillAmount(0.6f);
  reloading->ReloadingPlayerGun();
  EXPECT_FLOAT_EQ(image->fillAmount(), 0.6f);
}

}  // namespace
}  // namespace game::test
