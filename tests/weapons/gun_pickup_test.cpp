#include <gtest/gtest.h>

#include <string>

#include "level/game_play_manger.h"
#include "level/player.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics.h"
#include "platform/fpskit/weapon_behavior.h"
#include "weapons/collect_guns.h"
#include "weapons/player_weapons.h"
#include "weapons_fixture.h"

namespace game::test {
namespace {

class GunPickup : public WeaponsFixture {
 public:
  // A pickup as levels hold it: a parent with the tagged pickup, whose children are the
  // gun models it may show.
  CollectGuns& placePickup(int sceneSlot) {
    ft::GameObject& holder = world->createObject("PickupHolder");
    ft::GameObject& pickup = world->createObject("GunPickup", &holder);
    pickup.setActive(false);
    pickup.setTag("CollectGun");
    for (int i = 0; i < 3; ++i)
      world->createObject("Model" + std::to_string(i), &pickup).setActive(false);
    pickup.addComponent<ft::BoxCollider>()->isTrigger = true;
    auto* guns = pickup.addComponent<CollectGuns>();
    guns->SwitchGunNumber = sceneSlot;
    pickup.setActive(true);
    frames(1);
    return *guns;
  }
};

TEST_F(GunPickup, TheShownModelGivesItsSlotToThePlayer) {
  const int expected[] = {4, 3, 12};
  for (int shown = 0; shown < 3; ++shown) {
    SCOPED_TRACE(shown);
    build();
    ft::GameObject& trigger = world->createObject("PlayerTrigger", player);
    trigger.addComponent<ft::SphereCollider>()->isTrigger = true;
    trigger.addComponent<Player>();
    runUntilLevelTime(3.0);

    CollectGuns& guns = placePickup(12);
    // Choose the model the random draw would have chosen, from the scene's slot again.
    guns.SwitchGunNumber = 12;
    guns.currnetGun = shown;
    guns.ShowRandomGun();
    ft::Handle<ft::GameObject> holder = guns.gameObject().parent();
    world->service<ft::Physics>().sendTriggerEnter(trigger, *guns.getComponent<ft::Collider>());
    frames(20);
    const int slot = expected[shown];
    EXPECT_TRUE(this->slot(slot).haveWeapon);
    EXPECT_EQ(pw->currentWeapon, slot);
    EXPECT_TRUE(active(slot));
    ASSERT_EQ(gp->CollectedGuns.size(), 1u);
    EXPECT_EQ(gp->CollectedGuns[0], slot);
    EXPECT_FALSE(holder);  // the pickup's parent is gone
  }
}

}  // namespace
}  // namespace game::test
