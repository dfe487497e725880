// A loose weapon picked up again through the game's inventory.
#include "platform/fpskit/weapon_pickup.h"

#include <gtest/gtest.h>

#include "platform/engine/physics/rigidbody.h"
#include "platform/fpskit/kit_fixture.h"

namespace fpskit_test {
namespace {

// Two objects share the name but not the role: haveWeapon and ammo are read on the inventory's
// inactive shotgun, while contacts go to the loose one that carries the WeaponPickup.
class Pickup : public ::testing::Test {
 protected:
  void SetUp() override {
    ft::GameObject& o = rig.world.createObject("Shotgun", rig.weapons);
    o.setActive(false);
    shotgun = o.addComponent<ft::WeaponBehavior>();
    shotgun->ammo = 10;
    shotgun->maxAmmo = 24;
    // Index 4 is the last valid slot here, so the 9 used in a later test lies outside the
    // inventory.
    rig.inventory->slots.resize(5);
    rig.inventory->slots[4] = shotgun;

    loose = &rig.world.createObject("Shotgun (loose)");
    loose->transform().setPosition({0.0f, 1.0f, 5.0f});
    pickup = loose->addComponent<ft::WeaponPickup>();
    pickup->slot = 4;
    // 10 held plus 20 here makes 30, which is over maxAmmo, so a full pickup must end at 24.
    pickup->ammo = 20;
    pickup->armDelay = 0.5f;
    auto* c = loose->addComponent<ft::SphereCollider>();
    c->isTrigger = true;
    c->radius = 0.5f;
    c->refresh();
    // The raw pointer cannot tell whether the object was destroyed; the handle turns false once it
    // is gone.
    handle = loose;
    rig.frames(1);
  }
  ft::Collider& playerCollider() { return *rig.player->getComponent<ft::Collider>(); }
  // Sends the trigger event straight to the loose object, so a test picks the moment and the
  // collider without needing a real overlap.
  void touch(ft::Collider& c) { rig.world.service<ft::Physics>().sendTriggerEnter(*loose, c); }

  Rig rig;
  ft::WeaponBehavior* shotgun = nullptr;
  ft::GameObject* loose = nullptr;
  ft::WeaponPickup* pickup = nullptr;
  ft::Handle<ft::GameObject> handle;
};

TEST_F(Pickup, ThePlayerTakesTheWeaponSelectsItAndThePickupGoes) {
  // With the frame from SetUp this outlasts the 0.5 arm delay; a touch before that is refused.
  rig.frames(30);
  touch(playerCollider());
  EXPECT_TRUE(shotgun->haveWeapon);
  EXPECT_EQ(shotgun->ammo, 24) << "topped up to the maximum";
  EXPECT_EQ(rig.inventory->selected, 4);
  EXPECT_EQ(rig.inventory->recounts, 1);
  touch(playerCollider());  // a second contact in the same frame takes nothing more
  EXPECT_EQ(rig.inventory->recounts, 1);
  rig.frames(1);
  EXPECT_FALSE(handle);
}

TEST_F(Pickup, AFreshlyDroppedWeaponIsNotCaughtAtOnce) {
  touch(playerCollider());
  EXPECT_FALSE(shotgun->haveWeapon);
  rig.frames(30);
  touch(playerCollider());
  EXPECT_TRUE(shotgun->haveWeapon);
}

TEST_F(Pickup, OthersAndTheDeadTakeNothing) {
  rig.frames(30);
  ft::GameObject& soldier = rig.box("Soldier", {5, 1, 5}, {1, 2, 1});
  touch(*soldier.getComponent<ft::Collider>());
  EXPECT_FALSE(shotgun->haveWeapon);
  // Uses up the player's health, so the collider that would otherwise collect the weapon is now
  // refused.
  rig.controller->applyDamage(100.0f);
  touch(playerCollider());
  EXPECT_FALSE(shotgun->haveWeapon);
  EXPECT_TRUE(handle);
}

TEST_F(Pickup, ASlotTheInventoryDoesNotHaveIsLeftLying) {
  rig.frames(30);
  pickup->slot = 9;
  touch(playerCollider());
  EXPECT_EQ(rig.inventory->selected, -1);
  rig.frames(1);
  EXPECT_TRUE(handle);
}

TEST_F(Pickup, APhysicsContactWithThePlayerPicksItUp) {
  auto* body = loose->addComponent<ft::Rigidbody>();
  // Keeps the weapon hanging clear of the player while it arms, so the later move alone causes the
  // contact.
  body->useGravity = false;
  rig.frames(40);
  EXPECT_FALSE(shotgun->haveWeapon);
  loose->transform().setPosition(rig.player->transform().position());
  rig.frames(3);
  EXPECT_TRUE(shotgun->haveWeapon);
}

TEST(SolidPickup, ADroppedWeaponWithASolidBodyIsPickedUpWhenThePlayerWalksIntoIt) {
  Rig rig;
  auto* body = rig.player->addComponent<ft::Rigidbody>();
  body->setKinematic(true);
  rig.box("Ground", {0, -0.5f, 0}, {40, 1, 40});
  ft::GameObject& o = rig.world.createObject("Shotgun", rig.weapons);
  o.setActive(false);
  auto* shotgun = o.addComponent<ft::WeaponBehavior>();
  rig.inventory->slots.resize(5);
  rig.inventory->slots[4] = shotgun;

  ft::GameObject& loose = rig.world.createObject("Shotgun (loose)");
  loose.transform().setPosition({0.0f, 0.2f, 3.0f});
  loose.addComponent<ft::WeaponPickup>()->slot = 4;
  // isTrigger is not set, unlike in the fixture, so the pickup has to react to a solid collision.
  auto* c = loose.addComponent<ft::BoxCollider>();
  c->size = {0.8f, 0.2f, 0.3f};
  c->refresh();
  loose.addComponent<ft::Rigidbody>();
  rig.frames(90);  // armed, and lying on the ground
  ASSERT_FALSE(shotgun->haveWeapon);
  rig.player->transform().setPosition({0.0f, 0.9f, 3.0f});
  rig.frames(3);
  EXPECT_TRUE(shotgun->haveWeapon);
  EXPECT_EQ(rig.inventory->selected, 4);
}

}  // namespace
}  // namespace fpskit_test
