#pragma once
// A player built in code for the inventory tests: the "FPS Player" with the kit's input,
// movement and controller, a camera rig with the main camera, and a weapons root holding
// PlayerWeapons over 17 weapon slots (0 holster, 1 backup, 2 a scene gun, 3-9 and 13-16
// store guns, 10 grenades, 11-12 scene guns). The kit's components that would move or fire
// on their own are switched off, so a test sets their flags and the inventory reads them.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/content/content.h"
#include "platform/engine/core/world.h"

namespace ft {
class Animator;
class AudioSource;
class FpsCamera;
class FpsInput;
class FpsMovement;
class IronSights;
class PlayerController;
class WeaponBehavior;
}  // namespace ft

namespace game {

class GamePlayManger;
class PlayerWeapons;

namespace test {

inline constexpr int kSlots = 17;
inline constexpr int kGrenadeSlot = 10;

// Weapon object names by slot; the gun pictures carry the same names.
const std::vector<std::string>& slotNames();

struct FixtureOptions {
  int firstWeapon = 1;
  // Slots owned in the scene (before the unlock flags apply).
  std::vector<int> owned{0, 1, 2, kGrenadeSlot};
  // Extra grenade types: slots whose weapon becomes a grenade appended to grenadeOrder.
  std::vector<int> extraGrenades;
  // Preferences written before the player is created.
  std::vector<std::pair<std::string, int>> prefs{{"grenade_ammo", 3}};
  // Gives every droppable gun a drop template with a physics body.
  bool dropTemplates = true;
  // Builds a level manager with the HUD gun picture, the gun panel and the grenade widgets.
  bool levelManager = true;
  // Runs on each slot's weapon behaviour before the player is activated.
  std::function<void(int slot, ft::WeaponBehavior&)> configureSlot;
};

class WeaponsFixture : public ::testing::Test {
 public:
  void build(FixtureOptions options = {});
  void TearDown() override;

  // Runs frames until the level has run at least `seconds` (level time).
  void runUntilLevelTime(double seconds);
  void frames(int n);
  double levelTime() const;

  ft::WeaponBehavior& slot(int i) const;
  ft::Animator& animatorOf(int i) const;
  bool active(int i) const;
  // Triggers given to an animator since the last clearRecords().
  bool triggered(const ft::Animator& animator, const std::string& trigger) const;
  void clearRecords();
  int buttonCount() const;

  std::shared_ptr<ft::Content> content;
  std::unique_ptr<ft::World> world;
  ft::GameObject* root = nullptr;
  ft::GameObject* player = nullptr;
  ft::GameObject* camera = nullptr;
  ft::GameObject* weapons = nullptr;
  PlayerWeapons* pw = nullptr;
  ft::FpsInput* input = nullptr;
  ft::FpsMovement* movement = nullptr;
  ft::PlayerController* controller = nullptr;
  ft::IronSights* sights = nullptr;
  ft::FpsCamera* fpsCamera = nullptr;
  ft::Animator* cameraAnimator = nullptr;
  GamePlayManger* gp = nullptr;
  ft::GameObject* panel = nullptr;
  ft::GameObject* buttons = nullptr;
};

}  // namespace test
}  // namespace game
