#pragma once
// Wires a squad of the tactical NPC AI: gives the captain its members when the scene
// loads (creation step), before any start step.

#include <vector>

#include "platform/engine/core/component.h"
#include "platform/npcai/squad_captain.h"
#include "platform/npcai/squad_follower.h"

namespace game {

class SquadMemberSetter : public ft::Component {
 public:
  ft::Handle<ft::SquadCaptain> captain;
  std::vector<ft::Handle<ft::SquadFollower>> squadMembers;

 protected:
  void awake() override;
};

}  // namespace game
