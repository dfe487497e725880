/*
 * Picks one child gun model at random when the scene starts and sets the weapon slot that goes
 * with it. start() counts the children and draws currnetGun; ShowRandomGun() then turns that index
 * into a slot number and an active model.
 */
#include "weapons/collect_guns.h"

#include "platform/engine/core/world.h"
#include "platform/engine/reflect/reflect.h"

namespace game {

namespace {

const auto collectGunsReflection =
    ft::reflect<CollectGuns>("CollectGuns")
        .field("NumbrOfGuns", &CollectGuns::NumbrOfGuns)
        .field("currnetGun", &CollectGuns::currnetGun)
        .field("SwitchGunNumber", &CollectGuns::SwitchGunNumber)
        .op("ShowRandomGun", &CollectGuns::ShowRandomGun)
        .validate([](CollectGuns& guns) -> std::string {
          // An empty string means the pickup is accepted; other text is the reason for refusing
          // it.
          if (guns.gameObject().childCount() > 0) return {};
          return "a gun pickup needs at least one gun model as a child";
        });

}  // namespace

void CollectGuns::start() {
  NumbrOfGuns = static_cast<int>(gameObject().childCount());
  // Without children there is nothing to draw from, so the draw is skipped and SwitchGunNumber
  // keeps its value.
  if (NumbrOfGuns == 0) {
    world().log().error("CollectGuns: gun pickup '" + gameObject().name() +
                        "' has no gun models as children; it keeps slot " +
                        std::to_string(SwitchGunNumber));
    return;
  }
  currnetGun = world().random().range(0, NumbrOfGuns);
  ShowRandomGun();
}

// Child 0 gives slot 4 and child 1 gives slot 3; other indices leave SwitchGunNumber as it was.
void CollectGuns::ShowRandomGun() {
  if (currnetGun == 0)
    SwitchGunNumber = 4;
  else if (currnetGun == 1)
    SwitchGunNumber = 3;
  // Only the chosen model is switched on. Its siblings are not touched, so they keep whatever
  // active state they had.
  if (ft::GameObject* model = gameObject().child(static_cast<size_t>(currnetGun));
      model && currnetGun >= 0)
    model->setActive(true);
}

}  // namespace game
