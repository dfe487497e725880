/*
 * Points look-at constraints at the nearest listed enemy. The start step gathers enemies and
 * constraints once, and update rescans the distances at a fixed frame interval. Each scan stores
 * its choice in closestEnemy and swaps the constraints' source to match.
 */
#include "aim/aim_manger.h"

#include <glm/geometric.hpp>

#include "platform/engine/core/world.h"
#include "platform/engine/input/input_service.h"
#include "platform/engine/reflect/reflect.h"

namespace game {

struct AimMangerFields {
  static ft::TypeBuilder<AimManger> describe() {
    return ft::reflect<AimManger>("AimManger")
        .field("ConCompEnemies", &AimManger::ConCompEnemies)
        .field("enemiesList", &AimManger::enemiesList)
        .field("closestEnemy", &AimManger::closestEnemy)
        .field("maxRange", &AimManger::maxRange)
        .field("Enemies", &AimManger::Enemies)
        .field("source", &AimManger::source)
        .op("FindEnemies", &AimManger::FindEnemies)
        .op("AddEnemiesToList", &AimManger::AddEnemiesToList)
        .op("ClosestEnemy", &AimManger::ClosestEnemy)
        .op("RemoveSource", &AimManger::RemoveSource)
        .op("Shoot", &AimManger::Shoot);
  }
};

namespace {
const auto aimMangerReflection = AimMangerFields::describe();
}

void AimManger::start() {
  // Must come first, because AddEnemiesToList copies what this call leaves in Enemies.
  FindEnemies();
  AddEnemiesToList();
  ConCompEnemies.clear();
  for (ft::LookAtConstraint* c : world().findObjectsOfType<ft::LookAtConstraint>())
    ConCompEnemies.push_back(c);
}

void AimManger::update() {
  if (world().service<ft::InputService>().keyDown(ft::Key::LeftControl)) Shoot();
  // Only the scan is spaced out; the key above is checked every frame so that a press is not
  // missed.
  if (world().time().frameCount % kScanEveryFrames == 0) {
    ClosestEnemy();
    world().log().info("CheckClosestEnemy");
  }
}

void AimManger::FindEnemies() {
  Enemies.clear();
  for (ft::GameObject* e : world().findGameObjectsWithTag("Enemy")) Enemies.push_back(e);
}

void AimManger::AddEnemiesToList() {
  // Appends to what enemiesList already holds. An enemy listed twice does not change the scan's
  // choice, since it is not nearer than itself.
  for (auto& e : Enemies) enemiesList.push_back(e);
}

void AimManger::ClosestEnemy() {
  // Starting from maxRange makes it the limit. With a range of 50 and enemies at 60, 30, 40 and
  // 20, the scan takes 30 and then 20; an enemy at exactly 50 is not chosen.
  float best = maxRange;
  const glm::vec3 here = transform().position();
  for (auto& entry : enemiesList) {
    const ft::GameObject* e = entry.get();
    if (!e) continue;
    const float d = glm::distance(e->transform().position(), here);
    // Written as a negated less-than so that a distance that is not a number is skipped too.
    if (!(d < best)) continue;
    closestEnemy = entry;
    // Each improvement swaps one source for one, so a constraint that starts the scan with a
    // single source ends it with the nearest enemy as its only source.
    RemoveSource();
    for (auto& handle : ConCompEnemies) {
      ft::LookAtConstraint* c = handle.get();
      if (!c) continue;
      source.source = closestEnemy;
      source.weight = 1.0f;
      c->addSource(source);
      world().log().info(e->name());
    }
    // Lowered only after the swap, so each later enemy has to beat the one just chosen.
    best = d;
  }
}

void AimManger::RemoveSource() {
  // The count is tested first because a constraint may have no source yet, as on a first scan.
  for (auto& handle : ConCompEnemies)
    if (ft::LookAtConstraint* c = handle.get(); c && c->sourceCount() > 0) c->removeSource(0);
}

void AimManger::Shoot() { world().log().info("AutoAssistFire!"); }

}  // namespace game
