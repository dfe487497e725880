#pragma once
// Leads a squad: its followers keep near it while they have nothing to fight. The squad is
// given by the scene (`members`) or by setSquad, which the game's squad wiring calls when its
// scene loads, before any start step. A follower that died stays in the list as a dead handle.

#include <vector>

#include "platform/engine/core/component.h"

namespace ft {

class SquadFollower;

class SquadCaptain : public Component {
 public:
  std::vector<Handle<SquadFollower>> members;
  // Replaces the squad and makes this captain the captain of each member.
  void setSquad(const std::vector<Handle<SquadFollower>>& squad);
  // Members that still exist and live.
  int livingMembers() const;
  // Where member `follower` stands in the squad (0-based), -1 when it is not a member.
  int slotOf(const SquadFollower& follower) const;

 protected:
  void awake() override;
};

}  // namespace ft
