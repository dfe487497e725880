/*
 * Checks the shipped player template against the slot layout that the weapon code depends on. Each
 * test loads the validated content, creates a scene and instantiates the player, then reads slots
 * through the PlayerWeapons found beneath it. No test steps the world, so the checks look at the
 * player as instantiated. A failure here points to content rather than to switching or dropping
 * logic.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/content/content.h"
#include "platform/engine/core/world.h"
#include "platform/fpskit/weapon_behavior.h"
#include "platform/fpskit/weapon_pickup.h"
#include "weapons/custom_guns_details.h"
#include "weapons/player_weapons.h"

namespace game {
namespace {

// The player template as the game ships it: the slot roles every level relies on.
class PlayerTemplate : public ::testing::Test {
 protected:
  void SetUp() override {
    content = ft::Content::loadAndValidate(FIRETEAM_CONTENT_DIR);
    world = std::make_unique<ft::World>(ft::WorldOptions{content, nullptr, 0});
    world->createScene("GamePlay");
    const ft::Template* player = content->findTemplate("Player");
    // These are fatal assertions because the next line dereferences the pointer; a fatal failure
    // in SetUp also keeps the test body from running.
    ASSERT_NE(player, nullptr);
    root = world->instantiate(*player);
    pw = root->getComponentInChildren<PlayerWeapons>(true);
    ASSERT_NE(pw, nullptr);
  }
  // The result is dereferenced unchecked, so callers must stay below slotTotal.
  ft::WeaponBehavior& slot(int i) const { return *pw->behaviorInSlot(i); }

  std::shared_ptr<ft::Content> content;
  std::unique_ptr<ft::World> world;
  // Both pointers refer to objects living in world and must not be used after it is gone.
  ft::GameObject* root = nullptr;
  PlayerWeapons* pw = nullptr;
};

TEST_F(PlayerTemplate, TheRootIsTheFpsPlayerWithTheMainCameraUnderTheCameraRig) {
  EXPECT_EQ(root->name(), "FPS Player");
  EXPECT_EQ(root->tag(), "Player");
  ft::GameObject* camera = root->findChild("CameraRig/Main Camera");
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->tag(), "MainCamera");
  EXPECT_EQ(&pw->gameObject(), camera->findChild("Weapons"));
}

TEST_F(PlayerTemplate, SlotsHaveTheirRoles) {
  // The loop below reads up to slot 16, so a shorter inventory has to stop the test here.
  ASSERT_GE(pw->slotTotal(), 17);
  EXPECT_EQ(pw->backupWeapon, 1);
  EXPECT_TRUE(slot(pw->firstWeapon).haveWeapon);
  EXPECT_FALSE(slot(0).isGun);
  EXPECT_FALSE(slot(0).droppable);
  EXPECT_FALSE(slot(0).addsToTotalWeaps);
  EXPECT_TRUE(slot(10).haveWeapon);  // grenades are always carried
  EXPECT_TRUE(slot(10).grenade);
  EXPECT_FALSE(slot(10).cycleSelect);
  EXPECT_EQ(pw->grenadeOrder.size(), 1u);
  EXPECT_EQ(pw->grenadeOrder[0], pw->weaponOrder[10]);
  // These are the slots that the UnlockR1 to UnlockR11 preferences open. Slots 11 and 12 have no
  // such flag and are left out.
  for (int s : {3, 4, 5, 6, 7, 8, 9, 13, 14, 15, 16}) {
    SCOPED_TRACE(s);
    EXPECT_FALSE(slot(s).haveWeapon);  // owned only through their unlock flags
    EXPECT_TRUE(slot(s).isGun);
    EXPECT_TRUE(slot(s).cycleSelect);
    EXPECT_TRUE(slot(s).droppable);
    EXPECT_TRUE(slot(s).addsToTotalWeaps);
  }
}

TEST_F(PlayerTemplate, EveryDroppableGunDropsAPickupOfItsOwnSlot) {
  for (int s = 0; s < pw->slotTotal(); ++s) {
    if (!slot(s).droppable || !slot(s).isGun) continue;
    SCOPED_TRACE(pw->weaponOrder[s]->name());
    const ft::Template* drop = slot(s).weaponDropObj.tmpl;
    ASSERT_NE(drop, nullptr);
    // The drop is instantiated so its pickup component can be read. Its slot must match the gun's
    // own, or a gun dropped from slot 4 could come back as another.
    ft::GameObject* loose = world->instantiate(*drop);
    auto* pickup = loose->getComponent<ft::WeaponPickup>();
    ASSERT_NE(pickup, nullptr);
    EXPECT_EQ(pickup->slot, s);
  }
}

TEST_F(PlayerTemplate, EveryGunHasAPictureOfItsObjectsName) {
  for (int s = 0; s < pw->slotTotal(); ++s)
    if (slot(s).isGun) {
      // The gun's object name doubles as its sprite name, so renaming one without the other breaks
      // the picture.
      EXPECT_TRUE(content->hasSprite(pw->weaponOrder[s]->name())) << s;
    }
}

TEST_F(PlayerTemplate, GunDetailsRecordsNameTheirOwnershipKeys) {
  int records = 0;
  for (int s = 0; s < pw->slotTotal(); ++s) {
    auto* record = dynamic_cast<CustomGunsDetails*>(slot(s).gunDetails.get());
    // The cast gives null both for a slot without a record and for a record of another type;
    // neither is counted.
    if (!record) continue;
    ++records;
    EXPECT_FALSE(record->isFree);
    EXPECT_GT(record->weaponPrice, 0);
  }
  // The exact count keeps the test from passing when the loop found no records to check.
  EXPECT_EQ(records, 5);
}

}  // namespace
}  // namespace game
