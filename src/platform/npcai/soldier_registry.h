#pragma once
// The soldiers of a World, kept by the soldiers themselves (added when they awake, removed
// when they are destroyed), so that finding foes and counting the living never walks the
// world's objects. Also holds scratch lists the soldiers reuse in their frame steps.

#include <vector>

#include "platform/engine/core/member_list.h"
#include "platform/engine/core/world_service.h"

namespace ft {

class GameObject;
class Soldier;

class SoldierRegistry : public WorldService {
 public:
  explicit SoldierRegistry(World& world);

  void add(Soldier& soldier) { soldiers_.add(soldier); }
  // Target choice breaks ties by the order, which is kept.
  void remove(Soldier& soldier) { soldiers_.remove(soldier); }
  // Every soldier that has awoken and is not destroyed, in the order they awoke.
  const std::vector<Soldier*>& soldiers() const { return soldiers_.items(); }

  // Scratch lists for one soldier's target choice at a time (frame steps do not nest).
  std::vector<GameObject*> candidates;
  std::vector<GameObject*> inRange;
  std::vector<GameObject*> visible;
  std::vector<GameObject*> players;

 private:
  MemberList<Soldier> soldiers_;
};

}  // namespace ft
