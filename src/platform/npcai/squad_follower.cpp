/*
 * Walks a squad member back to its captain while its own soldier has no target. Each frame step
 * update() first checks health, captain and target, then holds the flat distance to the captain
 * against two thresholds, and last sends the agent to a spot near the captain. following_ marks
 * the current path as set here, which decides whether stop() may clear it.
 */
#include "platform/npcai/squad_follower.h"

#include <cmath>

#include "platform/engine/core/world.h"
#include "platform/engine/math/math3d.h"
#include "platform/engine/navigation/nav_mesh_agent.h"
#include "platform/engine/reflect/reflect.h"
#include "platform/npcai/ai_health.h"
#include "platform/npcai/soldier.h"
#include "platform/npcai/squad_captain.h"

namespace ft {

namespace {
constexpr float kRepathInterval = 0.5f;
}  // namespace

bool SquadFollower::hasCaptain() const {
  const SquadCaptain* c = captain.get();
  if (!c || c->gameObject().destroying() || !c->gameObject().activeInHierarchy()) return false;
  const AiHealth* h = c->getComponent<AiHealth>();
  return !h || h->alive();
}

void SquadFollower::update() {
  const float dt = world().time().deltaTime;
  if (dt <= 0.0f) return;
  repathTimer_ -= dt;
  const AiHealth* health = getComponent<AiHealth>();
  const Soldier* soldier = getComponent<Soldier>();
  // The flag drops without resetPath(), so a later stop() leaves a path set by the soldier alone.
  if ((health && !health->alive()) || !hasCaptain() || (soldier && soldier->target)) {
    // The soldier's own AI owns the agent now.
    following_ = false;
    return;
  }
  NavMeshAgent* agent = getComponent<NavMeshAgent>();
  if (!agent || !agent->isActiveAndEnabled()) return;

  const SquadCaptain& lead = *captain.get();
  const glm::vec3 me = transform().position();
  const glm::vec3 there = lead.transform().position();
  const float distance = glm::length(glm::vec2(me.x - there.x, me.z - there.z));
  // Two thresholds prevent jitter: with followDistance 6 it sets out beyond 6 and halts at 3, and
  // in between it carries on as before.
  if (distance <= followDistance * 0.5f) {
    stop();
    return;
  }
  if (distance <= followDistance && !following_) return;
  if (following_ && repathTimer_ > 0.0f) return;
  repathTimer_ = kRepathInterval;
  // Each member has its own place on a ring behind the captain, so they do not pile up.
  const int slot = std::max(0, lead.slotOf(*this));
  // Slots alternate sides and widen by 30 degrees per pair: slots 0 to 3 give 210, 150, 240 and
  // 120 degrees from the captain's forward.
  const float turn =
      180.0f + (slot % 2 == 0 ? 1.0f : -1.0f) * 30.0f * static_cast<float>(slot / 2 + 1);
  const glm::vec3 offset = math::angleAxis(turn, math::kUp) * lead.transform().forward();
  glm::vec3 flat{offset.x, 0.0f, offset.z};
  if (glm::length(flat) > 1e-3f) flat = glm::normalize(flat);
  agent->isStopped = false;
  // With followDistance 6 the spot is 2.1 from the captain, inside the halting distance of 3.
  following_ = agent->setDestination(there + flat * (followDistance * 0.35f));
}

void SquadFollower::onDisable() { stop(); }

void SquadFollower::stop() {
  if (following_)
    if (NavMeshAgent* agent = getComponent<NavMeshAgent>()) agent->resetPath();
  following_ = false;
}

namespace {
const auto squadFollowerReflection = ft::reflect<SquadFollower>("SquadFollower")
                                         .field("captain", &SquadFollower::captain)
                                         .field("followDistance", &SquadFollower::followDistance);
}  // namespace

}  // namespace ft
