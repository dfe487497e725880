/*
 * Keeps one item at a spawn point and replaces it after a delay. The kind is drawn once in start,
 * which also zeroes the timer so that the first update places an item at once. While gunInstance
 * refers to a living object the timer is held at spawnTime; once the item is destroyed the handle
 * tests false and the countdown runs to the next placement.
 */
#include "level/weapon_spawn.h"

#include "platform/engine/core/world.h"
#include "platform/engine/reflect/reflect.h"

namespace game {

namespace {
const auto weaponSpawnReflection = ft::reflect<WeaponSpawn>("WeaponSpawn")
                                       .field("gunTemplate", &WeaponSpawn::gunTemplate)
                                       .field("healthTemplate", &WeaponSpawn::healthTemplate)
                                       .field("grenadeTemplate", &WeaponSpawn::grenadeTemplate)
                                       .field("spawnTime", &WeaponSpawn::spawnTime)
                                       .field("gunInstance", &WeaponSpawn::gunInstance)
                                       .field("timeLeft", &WeaponSpawn::timeLeft)
                                       .field("SpawnPosition", &WeaponSpawn::SpawnPosition)
                                       .field("SpawnItemNumb", &WeaponSpawn::SpawnItemNumb);
}  // namespace

// A soldier made ahead (a level's waves) makes its possible drops ahead too: one of each
// kind, of which its death will take one, so the frame after a death does not build it.
void WeaponSpawn::prepared() {
  // The kind is not known yet, since start draws it later, so one of each set template is
  // prepared.
  for (const ft::TemplateRef* t : {&gunTemplate, &healthTemplate, &grenadeTemplate})
    if (*t) world().prepareInstances(*t->tmpl, 1);
}

void WeaponSpawn::start() {
  // The upper bound is exclusive, giving 0, 1 or 2. placeItem reads these as gun, health and
  // grenade.
  SpawnItemNumb = world().random().range(0, 3);
  world().log().info("Item Number = " + std::to_string(SpawnItemNumb));
  timeLeft = 0.0f;
}

void WeaponSpawn::update() {
  if (timeLeft > spawnTime || gunInstance) {
    timeLeft = spawnTime;
  } else if (timeLeft <= 0.0f) {
    timeLeft = 0.0f;
    placeItem();
  }
  // The handle is tested again because placeItem may just have filled it. If nothing could be
  // placed, the timer runs down from spawnTime and the next try comes after the full delay.
  if (!gunInstance) timeLeft -= world().time().deltaTime;
}

void WeaponSpawn::placeItem() {
  const ft::TemplateRef& item = SpawnItemNumb == 2   ? grenadeTemplate
                                : SpawnItemNumb == 1 ? healthTemplate
                                                     : gunTemplate;
  if (item && SpawnPosition) {
    const ft::Transform& at = SpawnPosition->transform();
    gunInstance = world().instantiate(*item.tmpl, at.position(), at.rotation());
    if (ft::GameObject* placed = gunInstance.get()) {
      auto& t = placed->transform();
      // Lifts the item one unit above the spawn point.
      t.setPosition(t.position() + glm::vec3(0.0f, 1.0f, 0.0f));
      const glm::vec3 angles = t.eulerAngles();
      // Replaces the x angle alone; y and z stay as the spawn point gave them.
      t.setEulerAngles({90.0f, angles.y, angles.z});
    }
  }
  timeLeft = spawnTime;
}

}  // namespace game
