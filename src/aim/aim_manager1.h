#pragma once
// The level's auto-assist registry: keeps the enemy the weapon's aim ray reports as the current
// target and hands it to every LookAtEnemy1 aid. Publishes itself in Aimmanager at its start
// step; the level manager and the soldier death routine call RemoveEnemies, buttons the rest.

#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/handle.h"

namespace game {

class LookAtEnemy1;

class AimManager1 : public ft::Component {
 public:
  static ft::RunInstance<AimManager1> Aimmanager;

  std::vector<ft::Handle<LookAtEnemy1>> lookAtEnemies;
  std::vector<ft::Handle<ft::GameObject>> enemiesList;
  ft::Handle<ft::GameObject> closestEnemy;

  void CurrentEnemy(ft::Handle<ft::GameObject> CurrentEnemy);
  void Shoot();
  void AddEnemies(ft::Handle<ft::GameObject> Enemy);
  // Drops the first occurrence of the current target from enemiesList; the target stays.
  void RemoveEnemies();
  void RemoveCurrentEnemy();
  void AutoAssistON();
  void AutoAssistOFF();

 protected:
  void start() override;
};

}  // namespace game
