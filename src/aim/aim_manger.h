#pragma once
// Nearest-enemy chooser: collects the scene's "Enemy" objects and look-at constraints when it
// starts, and every 600th engine frame points every constraint at the nearest enemy strictly
// within maxRange. Frame step; the Left Control key fires its (log-only) Shoot.

#include <vector>

#include "platform/engine/animation/look_at_constraint.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/handle.h"

namespace game {

class AimManger : public ft::Component {
 public:
  static constexpr int64_t kScanEveryFrames = 600;

  std::vector<ft::Handle<ft::LookAtConstraint>> ConCompEnemies;
  std::vector<ft::Handle<ft::GameObject>> enemiesList;
  ft::Handle<ft::GameObject> closestEnemy;
  float maxRange = 1000.0f;

  void FindEnemies();
  void AddEnemiesToList();
  void ClosestEnemy();
  void RemoveSource();
  void Shoot();

 protected:
  void start() override;
  void update() override;

 private:
  friend struct AimMangerFields;

  std::vector<ft::Handle<ft::GameObject>> Enemies;
  ft::ConstraintSource source;
};

}  // namespace game
