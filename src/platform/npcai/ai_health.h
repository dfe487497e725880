#pragma once
// A soldier's health (200 = full) and death. Sits on the soldier's root object; its hit boxes
// and the wave spawner's "SetWaveSpawner" message reach it during frame steps and contacts.
// When the health is used up, the kill routine runs once, in this order; a soldier whose AI (its
// Soldier component) is switched off then stays standing, and dies when its AI is back on:
//   1. the auto-assist registry drops its target (NpcGameHooks::removeAutoAssistTarget);
//   2. the item dropper of the ragdoll is switched on (enableItemDropper);
//   3. a companion's death asks for a new companion (log "RespawnCompanion", respawnCompanion),
//      anyone else's counts as a kill (countKill); then log "They Kill me";
//   4. the AI stops, "OnAIDeath" is sent to the root and the wave spawner is told
//      (waveAgentDied, once per soldier);
//   5. the ragdoll goes after bodyLifetime, the root (the AI object) at the end of the frame;
//   6. a companion logs "U killed a companion Friend";
//   7. the kill sound plays (playKillSound).
// The ragdoll is a child of the root that is inactive while the soldier lives; at death it is
// detached at its world pose, switched on and pushed by the force of the killing hit.

#include <glm/glm.hpp>

#include "platform/engine/core/component.h"

namespace ft {

class HitBox;

class AiHealth : public Component {
 public:
  static constexpr float kFullHealth = 200.0f;
  float health = kFullHealth;
  float maxHealth = kFullHealth;
  float bodyLifetime = 5.0f;
  Handle<GameObject> ragdoll;     // the body left behind (carries the item dropper)
  Handle<Component> waveSpawner;  // set by the "SetWaveSpawner" message
  bool dead = false;

  // The plain damage path (an amount only).
  void damage(float amount);
  // Damage with a push: the same loss of health; the push moves the ragdoll if this kills.
  void damage(float amount, glm::vec3 force);
  // The "SetWaveSpawner" message.
  void SetWaveSpawner(Component* spawner);
  bool alive() const { return !dead && health > 0.0f; }
  // Runs the kill routine if the health is used up, the soldier is not dead yet and its AI is
  // on (the Soldier calls it when it is switched back on).
  void dieIfDue();

  // One of the soldier's hit boxes: a head box or a body box; null when it has none.
  HitBox* hitBox(bool head) const;

 private:
  void kill();
  glm::vec3 lastForce_{0.0f};
};

}  // namespace ft
