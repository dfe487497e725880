#pragma once
// The smallest gameplay scene the level tests need: a map scene, the "GamePlay" scene with the
// level manager, its HUD widgets and three containers of 25 levels, each level a start point
// and content with a wave spawner. Soldiers are plain tagged objects: the tests report their
// deaths through the NPC AI hooks, as the kit does.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/engine/core/world.h"

namespace game {
class GamePlayManger;
class SpawnerScript;
}  // namespace game

namespace game::test {

struct LevelOptions {
  float gameTime = 90.0f;
  int totalEnemies = 3;
  // Waves of the fixture level: soldiers per wave and the crate flag.
  nlohmann::json waves = nlohmann::json::parse(R"([
    {"agents": ["Soldier"], "CrateSpawn": false},
    {"agents": ["Soldier", "Soldier"], "CrateSpawn": true}])");
  bool useTime = true;
  nlohmann::json managerOverrides = nlohmann::json::object();
};

class LevelFixture {
 public:
  explicit LevelFixture(LevelOptions options = {});
  ~LevelFixture();

  ft::World& world() { return *world_; }
  ft::Preferences& prefs() { return world_->prefs(); }

  // Loads "Map1" alone, then adds "GamePlay" and runs `frames` frames.
  void startLevel(int frames = 1);
  void frames(int n);
  void seconds(float s);

  GamePlayManger& gp();
  SpawnerScript& spawner();
  // An object by the path of names from a root object (active or not).
  ft::GameObject* object(const std::string& path);
  std::string text(const std::string& path);  // the Text widget at `path`
  int soldiers();                             // living objects tagged "Enemy"
  int companions();
  // What the NPC AI kit does when a wave soldier or a companion dies, or a head is hit.
  void killEnemy();
  void killCompanion();
  void headHit();
  void playerDies();
  std::vector<std::string> events();
  size_t logCount(const std::string& line);
  bool loggedError(const std::string& containing);

 private:
  std::unique_ptr<ft::World> world_;
};

}  // namespace game::test
