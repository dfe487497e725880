#pragma once
// Leads a squad: its followers keep near it. The squad is given by the scene or by
// setSquad.

#include <vector>

#include "platform/engine/core/component.h"

namespace ft {

class SquadFollower;

class SquadCaptain : public Component {
 public:
  std::vector<Handle<SquadFollower>> members;
  void setSquad(const std::vector<Handle<SquadFollower>>& squad);
};

}  // namespace ft
