// Grenade weapons: the pull and the throw with the inventory's flags, and the projectile's
// explosion after its fuse.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/engine/physics/rigidbody.h"
#include "platform/fpskit/grenade_projectile.h"
#include "platform/fpskit/kit_fixture.h"

namespace fpskit_test {
namespace {

// The template carries its own GrenadeProjectile with a fuse of 3 and a Rigidbody of mass 0.5.
// Both numbers are checked again after a throw.
std::shared_ptr<ft::Content> grenadeContent() {
  auto content = std::make_shared<ft::Content>();
  content->addTemplate("Frag", {{"name", "Frag"},
                                {"components",
                                 {{{"type", "SphereCollider"}, {"radius", 0.1}},
                                  {{"type", "Rigidbody"}, {"mass", 0.5}},
                                  {{"type", "GrenadeProjectile"}, {"fuse", 3.0}}}}});
  return content;
}

// Puts a grenade weapon in the player's hand with three in stock. The rig's gun is deactivated so
// that it does not react to the same fire input.
class GrenadeThrow : public ::testing::Test {
 protected:
  GrenadeThrow() : rig(grenadeContent()) {
    ft::GameObject& o = rig.world.createObject("Grenade", rig.weapons);
    grenade = o.addComponent<ft::WeaponBehavior>();
    grenade->grenade = true;
    grenade->isGun = false;
    grenade->haveWeapon = true;
    grenade->weaponNumber = 10;
    grenade->ammo = 3;
    grenade->throwForce = 6.0f;
    grenade->grenadeTemplate.tmpl = rig.world.content()->findTemplate("Frag");
    rig.gunObject->setActive(false);
    rig.inventory->inHand = grenade;
    rig.frames(1);
  }
  // Gives null while nothing has been thrown, which is how the tests tell a pull from a throw.
  ft::GrenadeProjectile* projectile() {
    return rig.world.findObjectOfType<ft::GrenadeProjectile>();
  }
  Rig rig;
  ft::WeaponBehavior* grenade = nullptr;
};

TEST_F(GrenadeThrow, ClearsThePullThenSetsThrownAndSpawnsTheProjectileAlongTheView) {
  rig.inventory->pullingGrenade = true;
  rig.inventory->offhandThrowActive = true;
  grenade->throwGrenade();
  // The order is part of the contract: both pull flags are cleared before the throw is announced,
  // so code reacting to the thrown flag no longer finds a pull in progress.
  EXPECT_EQ(rig.inventory->calls,
            (std::vector<std::string>{"clear pull", "clear offhand", "thrown"}));
  EXPECT_FALSE(rig.inventory->pullingGrenade);
  EXPECT_TRUE(rig.inventory->grenadeThrown);
  EXPECT_EQ(grenade->ammo, 2);
  ft::GrenadeProjectile* g = projectile();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->fuse, 3.0f) << "the template's own projectile is kept";
  auto ray = grenade->aimRay();
  EXPECT_NEAR(glm::distance(g->transform().position(), ray->origin), 0.0f, 1e-4f);
  auto* body = g->getComponent<ft::Rigidbody>();
  ASSERT_NE(body, nullptr);
  glm::vec3 v = body->velocity();
  // The throw force acts as an impulse, so speed is force over mass: 6 / 0.5 = 12.
  EXPECT_NEAR(glm::length(v), 6.0f / 0.5f, 0.01f);
  // A dot product above 0.999 keeps the direction within about 2.6 degrees of the camera's
  // forward.
  EXPECT_GT(glm::dot(glm::normalize(v), rig.camera->transform().forward()), 0.999f);
}

// Holding fire only pulls, for as many frames as it is held. The projectile appears, and ammo is
// spent, on the frame that sees the release.
TEST_F(GrenadeThrow, HoldingStartsThePullAndReleasingThrows) {
  rig.input->fireHold = true;
  rig.frames(3);
  EXPECT_TRUE(grenade->pulling());
  EXPECT_TRUE(rig.inventory->pullingGrenade) << "a pull begun in hand is published";
  EXPECT_EQ(projectile(), nullptr);
  rig.input->fireHold = false;
  rig.frames(1);
  EXPECT_FALSE(grenade->pulling());
  EXPECT_TRUE(rig.inventory->grenadeThrown);
  EXPECT_NE(projectile(), nullptr);
  EXPECT_EQ(grenade->ammo, 2);
}

// Here the flags are set before the weapon sees any input, as they are when the inventory begins
// the pull. Releasing the grenade hold, not the fire button, ends it.
TEST_F(GrenadeThrow, AnOffhandPullThrowsWhenTheGrenadeHoldIsReleased) {
  rig.inventory->pullingGrenade = true;  // the inventory started the offhand throw
  rig.inventory->offhandThrowActive = true;
  rig.input->grenadeHold = true;
  rig.frames(5);
  EXPECT_TRUE(grenade->pulling());
  EXPECT_FALSE(rig.inventory->grenadeThrown);
  rig.input->grenadeHold = false;
  rig.frames(1);
  EXPECT_TRUE(rig.inventory->grenadeThrown);
  EXPECT_FALSE(rig.inventory->offhandThrowActive);
}

TEST_F(GrenadeThrow, CancellingAPullThrowsNothingAndFreesTheInventory) {
  rig.input->grenadeHold = true;
  rig.frames(2);
  ASSERT_TRUE(rig.inventory->pullingGrenade);
  grenade->cancelWeaponPull();
  EXPECT_FALSE(grenade->pulling());
  EXPECT_FALSE(rig.inventory->pullingGrenade);
  EXPECT_EQ(projectile(), nullptr);
  // Ammo is spent by the throw and not by the pull, so cancelling has nothing to give back.
  EXPECT_EQ(grenade->ammo, 3);
}

// Even with no ammo the flags must end as they do after a real throw, or the inventory would stay
// stuck in its pulling state.
TEST_F(GrenadeThrow, WithoutGrenadesTheThrowOnlyEndsTheFlow) {
  grenade->ammo = 0;
  rig.inventory->pullingGrenade = true;
  grenade->throwGrenade();
  EXPECT_EQ(projectile(), nullptr);
  EXPECT_TRUE(rig.inventory->grenadeThrown);
  EXPECT_FALSE(rig.inventory->pullingGrenade);
}

TEST(GrenadeExplosion, DamagesEveryDamageableInItsRadiusOnceAfterTheFuse) {
  Rig rig;
  auto near = rig.soldier({3.0f, 0.9f, 20.0f}, 200.0f);
  auto far = rig.soldier({9.0f, 0.9f, 20.0f}, 200.0f);
  // One target with two colliders is hit once.
  ft::GameObject& tank = rig.world.createObject("Tank");
  // The probe sits on the parent while the colliders belong to its two child boxes, both within
  // the 6 m radius. Damage must be counted per target and not per collider found.
  auto* tankProbe = tank.addComponent<DamageProbe>();
  rig.box("front", {0.0f, 0.9f, 22.0f}, {1, 1, 1}, &tank);
  rig.box("back", {0.0f, 0.9f, 23.5f}, {1, 1, 1}, &tank);

  ft::GameObject& g = rig.world.createObject("Grenade");
  g.transform().setPosition({0.0f, 0.9f, 20.0f});
  auto* grenade = g.addComponent<ft::GrenadeProjectile>();
  grenade->fuse = 2.0f;
  grenade->radius = 6.0f;
  grenade->damage = 200.0f;
  grenade->edgeDamage = 0.25f;
  // A handle turns false once its object is destroyed, so it can still be tested when the raw
  // grenade pointer no longer may be used.
  ft::Handle<ft::GameObject> handle = &g;
  rig.frames(1);
  // After this 120 frames have run without a blast, and the next single frame must set it off.
  rig.frames(119);
  EXPECT_FALSE(grenade->exploded);
  EXPECT_TRUE(near.probe->plain.empty());
  rig.frames(1);
  // Damage falls linearly from full at the centre to a quarter at the edge. At 3 m the factor is 1
  // - 0.75 * 0.5 = 0.625, so 200 becomes 125.
  ASSERT_EQ(near.probe->plain.size(), 1u);
  // 3 m of 6: half-way between full and edge damage.
  EXPECT_NEAR(near.probe->plain[0], 200.0f * (1.0f - 0.75f * 0.5f), 0.01f);
  EXPECT_EQ(near.probe->forced, 0);
  EXPECT_TRUE(far.probe->plain.empty());
  EXPECT_EQ(tankProbe->plain.size(), 1u);
  EXPECT_EQ(rig.controller->hitPoints, 100.0f) << "the player is 20 m away";
  rig.frames(1);
  EXPECT_FALSE(handle) << "the grenade is gone";
}

TEST(GrenadeExplosion, HurtsThePlayerInRange) {
  Rig rig;
  ft::GameObject& g = rig.world.createObject("Grenade");
  g.transform().setPosition({0.0f, 1.0f, 2.0f});
  auto* grenade = g.addComponent<ft::GrenadeProjectile>();
  grenade->damage = 40.0f;
  rig.frames(1);
  // Exploding directly skips the fuse.
  grenade->explode();
  EXPECT_LT(rig.controller->hitPoints, 100.0f);
  // The full 40 would leave the player at 60, and falloff can only leave more. The small tolerance
  // covers rounding.
  EXPECT_GT(rig.controller->hitPoints, 60.0f - 1e-3f);
}

}  // namespace
}  // namespace fpskit_test
