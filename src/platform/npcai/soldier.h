#pragma once
// A soldier's brain, on the soldier's root beside its AiHealth and NavMeshAgent, run in frame
// steps. It picks a target (enemies go for the player, the object tagged "Player" that takes
// damage, and for friendly soldiers; friendly soldiers go for enemies), walks to a firing
// position on the navigation mesh, and when the target is in range and in sight (a physics
// ray from the muzzle) turns to it and shoots at its rate of fire; a shot hits with the chance
// `accuracy` and deals shotDamage through the target's plain damage path (a soldier's body hit
// box, the player's Damageable), so the player can lose. Without a target in sight range it
// hunts the nearest one, unless it follows a squad captain (SquadFollower).

#include <glm/glm.hpp>
#include <vector>

#include "platform/engine/core/component.h"

namespace ft {

class AiHealth;
class Damageable;
class NavMeshAgent;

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

  // Living soldiers of a team in the world (active, health left), in creation order.
  static std::vector<Soldier*> living(World& world, Team team);
  bool alive() const;

  // Where a shot at `object` aims: the centre of its body hit box or of its first solid
  // collider, else 1 m above its position.
  static glm::vec3 aimPoint(const GameObject& object);
  // Whether a ray from this soldier's muzzle reaches `object` without meeting anything else.
  bool canSee(const GameObject& object) const;

 protected:
  void start() override;
  void update() override;
  void onDisable() override;

 private:
  std::vector<GameObject*> candidates() const;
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
  float sightTimer_ = 0.0f;
  float repathTimer_ = 0.0f;
  glm::vec3 goal_{0.0f};
  bool moving_ = false;
};

}  // namespace ft
