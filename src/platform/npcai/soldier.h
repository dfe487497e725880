#pragma once
// A soldier's brain, on the soldier's root beside its AiHealth and NavMeshAgent, run in frame
// steps. Enemies fight the player (the object tagged "Player" that takes damage, else the
// object named "FPS Player") and friendly soldiers; friendly soldiers fight enemies. It picks
// the nearest foe in sight range (one in sight before one behind cover), walks toward a firing
// position on the navigation mesh, and once the foe is in firing range and in sight (a physics
// ray from the muzzle) turns to it and shoots at its rate of fire: a shot hits with the chance
// `accuracy` and deals shotDamage through the plain damage path of the foe's body hit box or
// of the player's Damageable, so the player can lose. With no foe in sight range it hunts the
// nearest one, unless it follows a living squad captain (SquadFollower).
//
// A soldier template (root = the AI object, position at its feet):
//   root        tag "Enemy" (enemies), layer Enemy; Soldier, AiHealth {ragdoll: "Ragdoll"},
//               NavMeshAgent; optionally SquadCaptain or SquadFollower, the game's markers
//   ├ Body      tag "HitBox"; a capsule or sphere collider (never a box: static boxes become
//   │           navigation geometry), HitBox
//   ├ Head      tag "HitBox"; a sphere collider, HitBox {isHead: true}
//   ├ Muzzle    an empty object in front of the chest, outside the hit boxes (Soldier.muzzle)
//   └ Ragdoll   inactive; layer Ragdoll; the body left at death (collider, Rigidbody) and the
//               game's item dropper, switched off until the kill routine turns it on

#include <glm/glm.hpp>
#include <vector>

#include "platform/engine/core/component.h"

namespace ft {

class AiHealth;
class Collider;
class Damageable;
class NavMeshAgent;
class SoldierRegistry;

class Soldier : public Component {
 public:
  enum class Team { Enemy, Friendly };
  Team team = Team::Enemy;
  float sightRange = 60.0f;
  float firingRange = 25.0f;
  float fireInterval = 1.2f;  // seconds between shots
  float accuracy = 0.35f;     // chance that a shot in range hits
  float shotDamage = 4.0f;
  float moveSpeed = 3.5f;
  float turnSpeed = 360.0f;   // degrees per second
  float eyeHeight = 1.5f;     // where shots start when there is no muzzle
  Handle<GameObject> target;  // the root object of what it fights now
  Handle<GameObject> muzzle;  // where its shots start; the root (at eyeHeight) when unset

  // Read-outs for tools and tests.
  bool targetInSight = false;
  int shotsFired = 0;
  int shotsHit = 0;

  // Living soldiers of a team in the world (active, health left), in the order they awoke.
  static std::vector<Soldier*> living(World& world, Team team);
  static void living(World& world, Team team, std::vector<Soldier*>& out);  // into a kept list
  bool living(Team of) const { return team == of && gameObject().activeInHierarchy() && alive(); }
  bool alive() const;

  // Where a shot at `object` aims: the centre of its body hit box or of its first solid
  // collider, else 1 m above its position.
  static glm::vec3 aimPoint(const GameObject& object);
  // Whether a ray from this soldier's muzzle reaches `object` without meeting anything else.
  bool canSee(const GameObject& object) const;

 protected:
  void awake() override;
  void prepared() override;
  void onDestroy() override;
  void start() override;
  void update() override;
  void onEnable() override;
  void onDisable() override;

 private:
  void collectCandidates(std::vector<GameObject*>& out) const;
  // aimPoint(), with the collider it aims at kept for the last object asked about.
  glm::vec3 aimAt(const GameObject& object) const;
  GameObject* nearest(const std::vector<GameObject*>& objects, float maxDistance) const;
  void chooseTarget();
  bool targetValid(const GameObject& object) const;
  void engage(GameObject& object, float dt);
  void approach(const GameObject& object);
  void hunt();
  void stopMoving();
  bool faceTowards(glm::vec3 point, float dt);
  void shoot(GameObject& object);
  glm::vec3 muzzlePosition() const;
  bool followsCaptain() const;

  Handle<NavMeshAgent> agent_;
  Handle<GameObject> huntTarget_;  // the nearest foe at any range, when none is in sight range
  float fireTimer_ = 0.0f;
  float retargetTimer_ = 0.0f;
  // Spreads the retargets of soldiers that arrive together over the interval: the first
  // retarget after the one at arrival comes this much early.
  float retargetPhase_ = -1.0f;
  float sightTimer_ = 0.0f;
  float repathTimer_ = 0.0f;
  bool moving_ = false;
  bool pathFailed_ = false;

  // What aimAt() found for aimObject_, valid while the physics bodies are unchanged.
  mutable Handle<GameObject> aimObject_;
  mutable Handle<Collider> aimCollider_;
  mutable uint64_t aimVersion_ = 0;
  mutable bool aimHealthBox_ = false;  // the collider is the hit box of the object's health
  SoldierRegistry* registry_ = nullptr;
};

}  // namespace ft
