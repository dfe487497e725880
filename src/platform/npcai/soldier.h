#pragma once
// A soldier's brain: finds a target (enemies go for the player and companions, companions
// for enemies), walks to a firing position on the navigation mesh and shoots with limited
// accuracy at its rate of fire, so the player can lose. Sits on the soldier's root with its
// AiHealth, a NavMeshAgent and its hit boxes below.

#include "platform/engine/core/component.h"

namespace ft {

class Soldier : public Component {
 public:
  enum class Team { Enemy, Friendly };
  Team team = Team::Enemy;
  float sightRange = 60.0f;
  float firingRange = 25.0f;
  float fireInterval = 1.2f;   // seconds between shots
  float accuracy = 0.35f;      // chance that a shot in range hits
  float shotDamage = 4.0f;
  float moveSpeed = 3.5f;
  Handle<GameObject> target;
  Handle<GameObject> muzzle;   // where its shots start; the root when unset

  // Living soldiers of a team in the world, in creation order.
  static std::vector<Soldier*> living(World& world, Team team);

 protected:
  void start() override;
  void update() override;
};

}  // namespace ft
