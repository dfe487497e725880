#pragma once
// The calls the tactical NPC AI makes into the game when a soldier dies or takes a head
// hit. The game fills these at start-up; every hook may be empty and is then skipped (an
// empty isCompanion counts the soldiers of Soldier::Team::Friendly as companions).

#include <functional>

#include "platform/engine/core/world_service.h"

namespace ft {

class Component;
class GameObject;

class NpcGameHooks : public WorldService {
 public:
  using WorldService::WorldService;

  // Kill routine, in this order (see AiHealth):
  std::function<void()> removeAutoAssistTarget;                // 1
  std::function<void(GameObject& ragdoll)> enableItemDropper;  // 2
  std::function<bool(GameObject& soldier)> isCompanion;        // 3, given the soldier's root
  std::function<void()> respawnCompanion;                      // 3, companions
  std::function<void()> countKill;                             // 3, everyone else
  std::function<void(Component& spawner)> waveAgentDied;       // 4, once per soldier
  std::function<void()> playKillSound;                         // 7
  // A head hit box took damage through the plain path.
  std::function<void()> headHit;
};

}  // namespace ft
