#pragma once
// A soldier's health (200 = full) and death. When the health is used up (and the soldier's
// AI is enabled) the kill routine runs once, in this order: the auto-assist registry drops
// its target; the item dropper of the ragdoll is switched on; a companion's death asks for
// a new companion, anyone else's counts as a kill (log "RespawnCompanion" / "They Kill me");
// the AI stops, "OnAIDeath" is sent to the soldier's object and its wave spawner is told;
// the body goes after its lifetime and the AI object at once; a companion logs "U killed a
// companion Friend"; the kill sound plays.

#include <glm/glm.hpp>

#include "platform/engine/core/component.h"

namespace ft {

class AiHealth : public Component {
 public:
  static constexpr float kFullHealth = 200.0f;
  float health = kFullHealth;
  float maxHealth = kFullHealth;
  float bodyLifetime = 5.0f;
  Handle<GameObject> ragdoll;      // the body left behind (carries the item dropper)
  Handle<Component> waveSpawner;   // set by the "SetWaveSpawner" message
  bool dead = false;

  void damage(float amount);
  void damage(float amount, glm::vec3 force);
  // The "SetWaveSpawner" message.
  void SetWaveSpawner(Component* spawner);
  bool alive() const { return !dead && health > 0.0f; }

 private:
  void kill();
};

}  // namespace ft
