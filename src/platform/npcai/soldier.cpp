#include "platform/npcai/soldier.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/core/damageable.h"
#include "platform/engine/core/world.h"
#include "platform/engine/math/math3d.h"
#include "platform/engine/navigation/nav_mesh_agent.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/reflect/field_traits.h"
#include "platform/engine/reflect/reflect.h"
#include "platform/npcai/ai_health.h"
#include "platform/npcai/hit_box.h"
#include "platform/npcai/soldier_registry.h"
#include "platform/npcai/squad_follower.h"
#include "platform/services/damage_indicator.h"
#include "platform/services/damage_indicators.h"

namespace ft {

namespace {

constexpr float kRetargetInterval = 0.5f;
constexpr float kSightInterval = 0.2f;
constexpr float kRepathInterval = 1.0f;
constexpr float kFacingTolerance = 15.0f;     // degrees off the target at which it may fire
constexpr float kFiringPositionShare = 0.6f;  // of the firing range, from the target
constexpr float kApproachSpread = 45.0f;      // degrees either side of the direct line
constexpr int kMaxSelfSkips = 6;

// What a soldier's sight ray may be stopped by: bodies left by the dead and loose pickups
// never block it.
constexpr uint32_t kSightMask =
    layers::kDefaultRaycastLayers & ~layers::mask(layers::Ragdoll) & ~layers::mask(layers::Pickup);

Damageable* damageableOf(const GameObject& object) {
  for (const auto& c : object.components())
    if (auto* d = dynamic_cast<Damageable*>(c.get()); d && c->enabled()) return d;
  return nullptr;
}

bool within(const GameObject& part, const GameObject& whole) {
  return &part == &whole || part.isDescendantOf(whole);
}

glm::vec3 colliderCentre(const Collider& c) { return c.transform().transformPoint(c.center); }

// The first enabled solid collider of `object` or its active descendants, depth first.
const Collider* firstSolidCollider(const GameObject& object) {
  return object.findComponentInChildren<Collider>(
      [](const Collider& c) { return !c.isTrigger && c.enabled(); });
}

// The collider a shot at `object` aims at, and whether it is its health's hit box.
const Collider* aimCollider(const GameObject& object, bool& healthBox) {
  healthBox = false;
  if (const auto* health = object.getComponent<AiHealth>()) {
    HitBox* box = health->hitBox(false);
    if (!box) box = health->hitBox(true);
    if (box)
      if (const auto* c = box->getComponent<Collider>()) return healthBox = true, c;
  }
  return firstSolidCollider(object);
}

glm::vec3 aimPointOf(const GameObject& object, const Collider* c) {
  return c ? colliderCentre(*c) : object.transform().position() + glm::vec3(0.0f, 1.0f, 0.0f);
}

}  // namespace

std::vector<Soldier*> Soldier::living(World& world, Team team) {
  std::vector<Soldier*> out;
  living(world, team, out);
  return out;
}

void Soldier::living(World& world, Team team, std::vector<Soldier*>& out) {
  out.clear();
  if (const auto* registry = world.findService<SoldierRegistry>())
    for (Soldier* s : registry->soldiers())
      if (s->living(team)) out.push_back(s);
}

void Soldier::awake() {
  registry_ = &world().service<SoldierRegistry>();
  registry_->add(*this);
}

// A soldier made ahead (a wave's, at the level's load) has the registry made then too, with
// room for its lists, instead of in the frame the first soldier arrives and the next.
void Soldier::prepared() { world().service<SoldierRegistry>(); }

void Soldier::onDestroy() {
  if (registry_) registry_->remove(*this);
  registry_ = nullptr;
}

bool Soldier::alive() const {
  if (gameObject().destroying()) return false;
  const AiHealth* h = getComponent<AiHealth>();
  return !h || h->alive();
}

glm::vec3 Soldier::aimPoint(const GameObject& object) {
  bool healthBox = false;
  return aimPointOf(object, aimCollider(object, healthBox));
}

glm::vec3 Soldier::aimAt(const GameObject& object) const {
  // The choice stands while no body came or went (a collider switched on or off, an object
  // activated, made or destroyed) and the collider kept what made it the choice.
  const uint64_t version = world().service<Physics>().bodiesVersion();
  if (aimObject_.get() == &object && aimVersion_ == version) {
    const Collider* c = aimCollider_.get();
    if (!c && !aimHealthBox_) return aimPointOf(object, nullptr);
    if (c &&
        (aimHealthBox_ || (c->enabled() && !c->isTrigger && c->gameObject().activeInHierarchy() &&
                           within(c->gameObject(), object))))
      return colliderCentre(*c);
  }
  const Collider* c = aimCollider(object, aimHealthBox_);
  aimObject_ = &object;
  aimCollider_ = c;
  aimVersion_ = version;
  if (!c) aimHealthBox_ = false;
  return aimPointOf(object, c);
}

glm::vec3 Soldier::muzzlePosition() const {
  if (const GameObject* m = muzzle.get()) return m->transform().position();
  return transform().position() + glm::vec3(0.0f, eyeHeight, 0.0f);
}

bool Soldier::canSee(const GameObject& object) const {
  const glm::vec3 from = muzzlePosition();
  const glm::vec3 to = aimAt(object);
  const float distance = glm::length(to - from);
  if (distance < 1e-3f) return true;
  const glm::vec3 dir = (to - from) / distance;
  const Physics& physics = world().service<Physics>();
  // The ray may leave through the soldier's own hit boxes; it goes on behind them.
  float travelled = 0.0f;
  for (int i = 0; i <= kMaxSelfSkips; ++i) {
    auto hit =
        physics.raycast(from + dir * travelled, dir, distance - travelled + 0.05f, kSightMask);
    if (!hit) return true;
    const GameObject& met = hit->object();
    if (within(met, object)) return true;
    if (!within(met, gameObject())) return false;
    travelled += hit->distance + 0.01f;
  }
  return false;
}

void Soldier::collectCandidates(std::vector<GameObject*>& out) const {
  out.clear();
  const Team other = team == Team::Enemy ? Team::Friendly : Team::Enemy;
  for (Soldier* s : registry_->soldiers())
    if (s->living(other)) out.push_back(&s->gameObject());
  if (team == Team::Enemy) {
    bool player = false;
    world().findGameObjectsWithTag("Player", registry_->players);
    for (GameObject* p : registry_->players)
      if (damageableOf(*p)) out.push_back(p), player = true;
    // A player template whose tag sits on another object of it: the player object by name.
    if (!player)
      if (GameObject* p = world().find("FPS Player"); p && damageableOf(*p)) out.push_back(p);
  }
}

bool Soldier::targetValid(const GameObject& object) const {
  if (object.destroying() || !object.activeInHierarchy()) return false;
  if (const auto* s = object.getComponent<Soldier>()) return s->alive() && s->team != team;
  return damageableOf(object) != nullptr;
}

GameObject* Soldier::nearest(const std::vector<GameObject*>& objects, float maxDistance) const {
  GameObject* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  const glm::vec3 me = transform().position();
  for (GameObject* o : objects) {
    const float d = glm::distance(me, o->transform().position());
    if (d <= maxDistance && d < bestDistance) best = o, bestDistance = d;
  }
  return best;
}

void Soldier::chooseTarget() {
  std::vector<GameObject*>& all = registry_->candidates;
  collectCandidates(all);
  huntTarget_ = nearest(all, std::numeric_limits<float>::max());

  // Targets in sight win over nearer ones behind cover; the current one is kept while it
  // stays in sight, so the soldier does not flicker between two.
  GameObject* current = target.get();
  // Whether the current target was asked about and is out of sight: the question is not put
  // again below, nothing has moved since.
  bool currentHidden = false;
  if (current && targetValid(*current) &&
      glm::distance(transform().position(), current->transform().position()) <= sightRange) {
    if (canSee(*current)) return;
    currentHidden = true;
  }
  std::vector<GameObject*>& inRange = registry_->inRange;
  std::vector<GameObject*>& visible = registry_->visible;
  inRange.clear();
  visible.clear();
  const glm::vec3 me = transform().position();
  for (GameObject* o : all)
    if (glm::distance(me, o->transform().position()) <= sightRange) inRange.push_back(o);
  for (GameObject* o : inRange)
    if (!(o == current && currentHidden) && canSee(*o)) visible.push_back(o);
  GameObject* chosen = nearest(visible.empty() ? inRange : visible, sightRange);
  target = chosen;
  if (chosen != current) sightTimer_ = 0.0f;
}

void Soldier::start() {
  agent_ = getComponent<NavMeshAgent>();
  if (NavMeshAgent* a = agent_.get()) a->speed = moveSpeed;
  // Spread the first shots and the retargets of soldiers that arrive together.
  fireTimer_ = world().random().range(0.0f, fireInterval);
  retargetPhase_ = world().random().range(0.0f, kRetargetInterval);
}

void Soldier::update() {
  if (!alive()) return;
  const float dt = world().time().deltaTime;
  if (dt <= 0.0f) return;
  fireTimer_ = std::max(0.0f, fireTimer_ - dt);
  retargetTimer_ -= dt;
  sightTimer_ -= dt;
  repathTimer_ -= dt;

  if (retargetTimer_ <= 0.0f) {
    chooseTarget();
    retargetTimer_ = retargetPhase_ >= 0.0f ? retargetPhase_ : kRetargetInterval;
    retargetPhase_ = -1.0f;
  }
  // A fallen target is replaced at once; the retarget timer keeps its phase, so soldiers
  // that lose the same target do not retarget together from then on.
  GameObject* t = target.get();
  if (t && !targetValid(*t)) {
    chooseTarget();
    t = target.get();
  }
  if (t) {
    engage(*t, dt);
  } else {
    targetInSight = false;
    hunt();
  }
}

void Soldier::onEnable() {
  // Switched back on after its health was used up: it dies now.
  if (auto* health = getComponent<AiHealth>()) health->dieIfDue();
}

void Soldier::onDisable() {
  stopMoving();
  targetInSight = false;
}

void Soldier::engage(GameObject& object, float dt) {
  const glm::vec3 aim = aimAt(object);
  const float distance = glm::distance(muzzlePosition(), aim);
  if (sightTimer_ <= 0.0f) {
    targetInSight = distance <= sightRange && canSee(object);
    sightTimer_ = kSightInterval;
  }
  if (!targetInSight || distance > firingRange) {
    approach(object);
    return;
  }
  stopMoving();
  const bool facing = faceTowards(aim, dt);
  if (!facing || fireTimer_ > 0.0f) return;
  fireTimer_ = fireInterval;
  // Sight is sampled; the shot itself checks again, so nothing is hit through a wall that
  // came between since.
  if (!canSee(object)) {
    targetInSight = false;
    return;
  }
  shoot(object);
}

void Soldier::shoot(GameObject& object) {
  ++shotsFired;
  const bool hits = accuracy >= 1.0f || world().random().value() < accuracy;
  if (!hits) return;
  ++shotsHit;
  if (auto* health = object.getComponent<AiHealth>()) {
    HitBox* box = health->hitBox(false);
    if (!box) box = health->hitBox(true);
    if (box)
      box->applyDamage(shotDamage);
    else
      health->damage(shotDamage);
    return;
  }
  if (Damageable* d = damageableOf(object)) {
    const glm::vec3 from = transform().position();
    d->applyDamage(shotDamage);
    if (const auto* indicators = world().findService<DamageIndicators>())
      for (DamageIndicator* indicator : indicators->enabled())
        if (!indicator->gameObject().destroying() && indicator->localPlayer.get() == &object)
          indicator->registerHit(from);
  }
}

bool Soldier::faceTowards(glm::vec3 point, float dt) {
  glm::vec3 flat = point - transform().position();
  flat.y = 0.0f;
  if (glm::length(flat) < 1e-3f) return true;
  const glm::quat wanted = math::lookRotation(flat);
  const glm::quat now = math::rotateTowards(transform().rotation(), wanted, turnSpeed * dt);
  transform().setRotation(now);
  return math::angle(now, wanted) <= kFacingTolerance;
}

void Soldier::approach(const GameObject& object) {
  NavMeshAgent* agent = agent_.get();
  if (!agent || !agent->isActiveAndEnabled()) return;
  // A path that could not be found is not asked for again before the interval either.
  if ((moving_ || pathFailed_) && repathTimer_ > 0.0f) return;
  repathTimer_ = kRepathInterval;

  const glm::vec3 there = object.transform().position();
  glm::vec3 away = transform().position() - there;
  away.y = 0.0f;
  const float distance = glm::length(away);
  const float wanted = firingRange * kFiringPositionShare;
  glm::vec3 goal = there;
  if (distance > wanted && distance > 0.1f) {
    // A firing position on the soldier's side of the target, turned a little at random so
    // that a soldier whose view is blocked tries another angle on the next path.
    const float turn = world().random().range(-kApproachSpread, kApproachSpread);
    const glm::vec3 dir = math::angleAxis(turn, math::kUp) * (away / distance);
    goal = there + dir * wanted;
  }
  agent->speed = moveSpeed;
  agent->isStopped = false;
  moving_ = agent->setDestination(goal);
  pathFailed_ = !moving_;
}

void Soldier::hunt() {
  if (followsCaptain()) return;
  GameObject* prey = huntTarget_.get();
  if (prey && targetValid(*prey))
    approach(*prey);
  else
    stopMoving();
}

void Soldier::stopMoving() {
  if (moving_)
    if (NavMeshAgent* agent = agent_.get()) agent->resetPath();
  moving_ = false;
}

bool Soldier::followsCaptain() const {
  const auto* follower = getComponent<SquadFollower>();
  return follower && follower->isActiveAndEnabled() && follower->hasCaptain();
}

namespace {
const bool teamNames = (registerEnum<Soldier::Team>({"Enemy", "Friendly"}), true);
const auto soldierReflection = ft::reflect<Soldier>("Soldier")
                                   .field("team", &Soldier::team)
                                   .field("sightRange", &Soldier::sightRange)
                                   .field("firingRange", &Soldier::firingRange)
                                   .field("fireInterval", &Soldier::fireInterval)
                                   .field("accuracy", &Soldier::accuracy)
                                   .field("shotDamage", &Soldier::shotDamage)
                                   .field("moveSpeed", &Soldier::moveSpeed)
                                   .field("turnSpeed", &Soldier::turnSpeed)
                                   .field("eyeHeight", &Soldier::eyeHeight)
                                   .field("target", &Soldier::target)
                                   .field("muzzle", &Soldier::muzzle)
                                   .field("targetInSight", &Soldier::targetInSight)
                                   .field("shotsFired", &Soldier::shotsFired)
                                   .field("shotsHit", &Soldier::shotsHit);
}  // namespace

}  // namespace ft
