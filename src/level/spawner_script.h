#pragma once
// The wave spawner of one level's content: sets the level's time limit and enemy total in the
// level manager, spawns the waves of soldiers, drops supply crates, and in Team Death Match
// brings the companions. Activated with the level content; the NPC AI reports deaths to it.

#include <cstdint>
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/reflect/assets.h"

namespace game {

// One wave: its soldiers, created in list order, and whether a supply crate may drop.
struct Wave {
  std::vector<ft::TemplateRef> agents;
  bool CrateSpawn = false;
};

class SpawnerScript : public ft::Component {
 public:
  static ft::RunInstance<SpawnerScript> sp;

  ft::TemplateRef CompanionFriend;
  ft::Handle<ft::GameObject> CompanionPosition;
  bool Companion = false;
  float GameTime = 0.0f;
  int32_t totalEnimes = 0;
  ft::TemplateRef CrateObj;
  ft::Handle<ft::GameObject> WaveStartSounds;
  std::vector<Wave> waves;
  std::vector<ft::Handle<ft::GameObject>> spawnPoints;
  std::vector<ft::Handle<ft::GameObject>> CrateSpawnPoints;
  int32_t currentWave = 0;
  int32_t enemiesLeft = 0;
  int32_t NumbrofComp = 0;
  bool spawnerActive = true;
  float timeTilNextWave = 0.0f;
  float timeBeforeFirstWave = 1.0f;
  float timeBetweenWaves = 3.0f;
  int32_t currentLevel = 0;
  float spawnPointDiameter = 10.0f;

  void StartWave();
  void EndWave();
  void SpawnCrate();
  void SpawnCompanion();
  void AgentDied();

 protected:
  void awake() override;
  void start() override;
  void update() override;

 private:
  void prepareSpawns();
};

}  // namespace game
