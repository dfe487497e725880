#pragma once
// The player's pickup handling: sits on the player's trigger collider inside the player
// template and reacts to guns, health packs, crates and grenades entering it. Publishes the
// running level's instance in Instance when it starts.

#include "platform/engine/core/component.h"

namespace ft {
class FpsCamera;
class PlayerController;
class WeaponBehavior;
}  // namespace ft

namespace game {

class PlayerWeapons;

// The tags of the pickups the player's trigger reacts to.
namespace pickup_tags {
inline constexpr const char* Gun = "CollectGun";
inline constexpr const char* Health = "power";
inline constexpr const char* Crate = "Crate";
inline constexpr const char* Grenade = "grenadepick";
}  // namespace pickup_tags

class Player : public ft::Component {
 public:
  static ft::RunInstance<Player> Instance;

  ft::Handle<ft::PlayerController> playerController;
  ft::Handle<ft::WeaponBehavior> weaponBehavior;
  ft::Handle<PlayerWeapons> PlayerWeaponsComponent;
  ft::Handle<ft::FpsCamera> cameraComponent;
  ft::Handle<ft::GameObject> mainCamera;
  ft::Handle<ft::GameObject> weaponObj;
  ft::Handle<ft::GameObject> playerObj;

 protected:
  void start() override;
  ft::Routine RecordWeaponInHand();
  void onTriggerEnter(ft::Collider& other) override;
};

}  // namespace game
