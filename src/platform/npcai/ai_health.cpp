#include "platform/npcai/ai_health.h"

#include "platform/engine/core/world.h"
#include "platform/engine/navigation/nav_mesh_agent.h"
#include "platform/engine/physics/rigidbody.h"
#include "platform/engine/reflect/reflect.h"
#include "platform/npcai/hit_box.h"
#include "platform/npcai/npc_game_hooks.h"
#include "platform/npcai/soldier.h"
#include "platform/npcai/squad_follower.h"

namespace ft {

void AiHealth::damage(float amount) {
  if (dead) return;
  health -= amount;
  if (health > 0.0f) return;
  health = 0.0f;
  dieIfDue();
}

void AiHealth::dieIfDue() {
  if (dead || health > 0.0f) return;
  const Soldier* ai = getComponent<Soldier>();
  if (ai && !ai->enabled()) return;
  kill();
}

void AiHealth::damage(float amount, glm::vec3 force) {
  if (dead) return;
  lastForce_ = force;
  damage(amount);
}

void AiHealth::SetWaveSpawner(Component* spawner) { waveSpawner = spawner; }

// Depth first over the soldier and all its descendants, active or not.
HitBox* AiHealth::hitBox(bool head) const {
  return gameObject().findComponentInChildren<HitBox>(
      [&](const HitBox& box) { return box.isHead == head && box.owner() == this; }, true);
}

void AiHealth::kill() {
  // Set first: the hooks below may damage this soldier again (an explosion, a test).
  dead = true;
  World& w = world();
  NpcGameHooks& hooks = w.service<NpcGameHooks>();
  GameObject& soldier = gameObject();
  Soldier* ai = getComponent<Soldier>();

  // The body leaves the AI object before anything else, so that the item dropper switched on
  // below starts on an object that outlives the soldier.
  GameObject* body = ragdoll.get();
  if (body && body->isDescendantOf(soldier)) body->setParent(nullptr, true);
  if (body) {
    body->setActive(true);
    if (auto* rb = body->getComponent<Rigidbody>(); rb && lastForce_ != glm::vec3(0.0f))
      rb->addImpulse(lastForce_);
  }

  if (hooks.removeAutoAssistTarget) hooks.removeAutoAssistTarget();
  if (body && hooks.enableItemDropper) hooks.enableItemDropper(*body);

  const bool companion =
      hooks.isCompanion ? hooks.isCompanion(soldier) : (ai && ai->team == Soldier::Team::Friendly);
  if (companion) {
    w.log().info("RespawnCompanion");
    if (hooks.respawnCompanion) hooks.respawnCompanion();
  } else if (hooks.countKill) {
    hooks.countKill();
  }
  w.log().info("They Kill me");

  if (ai) ai->setEnabled(false);
  if (auto* follower = getComponent<SquadFollower>()) follower->setEnabled(false);
  if (auto* agent = getComponent<NavMeshAgent>()) {
    agent->resetPath();
    agent->setEnabled(false);
  }
  sendMessage(soldier, "OnAIDeath");
  // Reset before the call: the spawner hears of each soldier once, whatever happens next.
  Handle<Component> spawner = waveSpawner;
  waveSpawner.reset();
  if (Component* s = spawner.get(); s && hooks.waveAgentDied) hooks.waveAgentDied(*s);

  if (body) w.destroy(*body, bodyLifetime);
  w.destroy(soldier);

  if (companion) w.log().info("U killed a companion Friend");
  if (hooks.playKillSound) hooks.playKillSound();
}

namespace {
const auto aiHealthReflection =
    ft::reflect<AiHealth>("AiHealth")
        .field("health", &AiHealth::health)
        .field("maxHealth", &AiHealth::maxHealth)
        .field("bodyLifetime", &AiHealth::bodyLifetime)
        .field("ragdoll", &AiHealth::ragdoll)
        .field("waveSpawner", &AiHealth::waveSpawner)
        .field("dead", &AiHealth::dead)
        .op("damage", static_cast<void (AiHealth::*)(float)>(&AiHealth::damage))
        .op("SetWaveSpawner", &AiHealth::SetWaveSpawner);
}  // namespace

}  // namespace ft
