/*
 * Runs the waves of a level from a countdown and a count of living soldiers. When the countdown is
 * below zero and nobody is left, update starts the current wave, and each soldier created is told
 * which spawner it belongs to. Deaths come back through AgentDied, and the last one leads to
 * EndWave, which moves to the next wave and restarts the countdown, or starts the level-complete
 * routine after the final wave. awake settles the companion settings that start then uses.
 */
#include "level/spawner_script.h"

#include <algorithm>
#include <utility>

#include "level/game_play_manger.h"
#include "level/hud_widgets.h"
#include "platform/engine/core/world.h"
#include "platform/engine/reflect/reflect.h"
#include "state/pref_keys.h"

namespace game {

ft::RunInstance<SpawnerScript> SpawnerScript::sp;

namespace {
const auto waveReflection = ft::reflectStruct<Wave>("Wave")
                                .field("agents", &Wave::agents)
                                .field("CrateSpawn", &Wave::CrateSpawn);

using S = SpawnerScript;
// StartWave schedules SpawnCrate by the name registered here, so a rename has to change both
// places.
const auto spawnerScriptReflection = ft::reflect<S>("SpawnerScript")
                                         .instance(&S::sp)
                                         .field("CompanionFriend", &S::CompanionFriend)
                                         .field("CompanionPosition", &S::CompanionPosition)
                                         .field("Companion", &S::Companion)
                                         .field("GameTime", &S::GameTime)
                                         .field("totalEnimes", &S::totalEnimes)
                                         .field("CrateObj", &S::CrateObj)
                                         .field("WaveStartSounds", &S::WaveStartSounds)
                                         .field("waves", &S::waves)
                                         .field("spawnPoints", &S::spawnPoints)
                                         .field("CrateSpawnPoints", &S::CrateSpawnPoints)
                                         .field("currentWave", &S::currentWave)
                                         .field("enemiesLeft", &S::enemiesLeft)
                                         .field("NumbrofComp", &S::NumbrofComp)
                                         .field("spawnerActive", &S::spawnerActive)
                                         .field("timeTilNextWave", &S::timeTilNextWave)
                                         .field("timeBeforeFirstWave", &S::timeBeforeFirstWave)
                                         .field("timeBetweenWaves", &S::timeBetweenWaves)
                                         .field("currentLevel", &S::currentLevel)
                                         .field("spawnPointDiameter", &S::spawnPointDiameter)
                                         .op("StartWave", &S::StartWave)
                                         .op("EndWave", &S::EndWave)
                                         .op("SpawnCrate", &S::SpawnCrate)
                                         .op("SpawnCompanion", &S::SpawnCompanion)
                                         .op("AgentDied", &S::AgentDied);

// Picks one of `points` uniformly; null when the list is empty or the pick is gone.
ft::GameObject* pick(ft::World& world, const std::vector<ft::Handle<ft::GameObject>>& points) {
  if (points.empty()) return nullptr;
  // The upper bound is exclusive: with 4 points the index runs from 0 to 3.
  return points[static_cast<size_t>(world.random().range(0, static_cast<int>(points.size())))]
      .get();
}
}  // namespace

void SpawnerScript::awake() {
  sp = this;
  auto& prefs = world().prefs();
  const int gameType = prefs.getInt(keys::CurrentGame);
  // Normal games switch companions off whatever the scene data says. A game type that matches
  // neither branch keeps the values from the data.
  if (gameType == keys::kNormal) {
    Companion = false;
  } else if (gameType == keys::kTeamDeathMatch) {
    // Some pairs of game type and map may have no key; currentLevel then keeps its value from the
    // scene data.
    if (auto key = keys::levelToPlayKey(gameType, prefs.getInt(keys::CurrentMap)))
      currentLevel = prefs.getInt(*key);
    // start brings NumbrofComp + 1 companions, so level 9 and above get two. Below that the field
    // keeps its set value, and the default of 0 gives one.
    if (currentLevel >= 9) NumbrofComp = 1;
    Companion = true;
  }
}

void SpawnerScript::start() {
  timeTilNextWave = timeBeforeFirstWave;
  if (GamePlayManger* gp = GamePlayManger::GP.get()) {
    // The manager's count starts at the full enemy total, not at zero.
    gp->killedEnemies = totalEnimes;
    gp->ShowEnimiesHudNumberatStart(totalEnimes, totalEnimes);
    // Both fields start at the full time limit, and the level timer subtracts from
    // CurrentLevelTime alone.
    gp->CurrentLevelTime = GameTime;
    gp->TotalGameTime = GameTime;
  }
  // SpawnCompanion checks the Companion flag itself, so the loop creates nobody when companions
  // are off.
  for (int i = 0; i < NumbrofComp + 1; ++i) SpawnCompanion();
  prepareSpawns();
}

// The level starts in the frame that loads it, behind the loading screen: every soldier of
// its waves and every crate they may drop is built there, so that a wave's arrival in play
// only places and activates what it spawns (World::prepareInstances).
void SpawnerScript::prepareSpawns() {
  std::vector<std::pair<const ft::Template*, int>> counts;  // first use first: a fixed order
  auto add = [&counts](const ft::TemplateRef& t) {
    if (!t) return;
    auto it = std::find_if(counts.begin(), counts.end(),
                           [&t](const auto& c) { return c.first == t.tmpl; });
    if (it == counts.end())
      counts.emplace_back(t.tmpl, 1);
    else
      it->second += 1;
  };
  // Adds up the need over all waves. Waves of A, A, B with a crate and of A alone give A 3, B 1
  // and the crate 1.
  for (const Wave& wave : waves) {
    for (const ft::TemplateRef& agent : wave.agents) add(agent);
    if (wave.CrateSpawn) add(CrateObj);
  }
  // Asks just for the shortfall: 5 needed with 2 already prepared asks for 3.
  for (const auto& [t, n] : counts)
    world().prepareInstances(*t, n - static_cast<int>(world().preparedInstances(*t)));
}

void SpawnerScript::update() {
  // The countdown keeps falling while a wave is being fought. The test on enemiesLeft holds the
  // next wave back, and EndWave sets a fresh delay. The last test stops the spawner once the waves
  // are used up.
  if (spawnerActive && timeTilNextWave < 0.0f && enemiesLeft <= 0 &&
      currentWave < static_cast<int32_t>(waves.size()))
    StartWave();
  timeTilNextWave -= world().time().deltaTime;
}

void SpawnerScript::StartWave() {
  if (currentWave < 0 || currentWave >= static_cast<int32_t>(waves.size())) return;
  // A copy: a soldier's creation may not change the list, but the wave record must not move
  // under the loop if it did.
  const std::vector<ft::TemplateRef> agents = waves[static_cast<size_t>(currentWave)].agents;
  for (const ft::TemplateRef& agent : agents) {
    ft::GameObject* point = pick(world(), spawnPoints);
    // A skipped entry is not added to enemiesLeft, which has to match the soldiers that really
    // exist or the wave could not end.
    if (!point || !agent) continue;
    const float r1 = world().random().value();
    const float r2 = world().random().value();
    // Subtracting 0.5 centres the offset on the point. With a diameter of 10, r1 = 0.9 moves the
    // soldier 4 units along x and r2 = 0.5 leaves z unchanged. The two axes are drawn separately,
    // so the area is a square, and the height stays that of the point.
    const glm::vec3 at =
        point->transform().position() +
        glm::vec3((r1 - 0.5f) * spawnPointDiameter, 0.0f, (r2 - 0.5f) * spawnPointDiameter);
    ft::GameObject* soldier = world().instantiate(*agent.tmpl, at, point->transform().rotation());
    if (!soldier) continue;
    const ft::Dyn self = ft::Dyn::ofComponent(this);
    // The soldier needs this reference so that its death is reported to the spawner that counted
    // it.
    ft::sendMessage(*soldier, "SetWaveSpawner", std::span<const ft::Dyn>(&self, 1));
    enemiesLeft += 1;
  }
  // Picks the first or second child; playOn skips a missing one.
  if (WaveStartSounds)
    hud::playOn(WaveStartSounds->child(static_cast<size_t>(world().random().range(0, 2))));
  invoke("SpawnCrate", 15.0f);
}

void SpawnerScript::EndWave() {
  currentWave += 1;
  timeTilNextWave = timeBetweenWaves;
  // Equality, not a greater-or-equal test: with 3 waves the panel starts when the index reaches 3,
  // and a further call that makes it 4 does not start it again.
  if (currentWave == static_cast<int32_t>(waves.size())) {
    world().log().info("All waves finished and eveyone dies");
    if (GamePlayManger* gp = GamePlayManger::GP.get()) startRoutine(gp->ShowGameCompletePanel());
  }
}

void SpawnerScript::SpawnCrate() {
  GamePlayManger* gp = GamePlayManger::GP.get();
  // The level timer clears useTime when time runs out, so a crate still pending then is dropped.
  if (!gp || !gp->useTime) return;
  // This runs 15 seconds after the wave began. If the last wave has ended by then, currentWave
  // equals the number of waves and would index past the end.
  if (currentWave < 0 || currentWave >= static_cast<int32_t>(waves.size())) return;
  if (!waves[static_cast<size_t>(currentWave)].CrateSpawn || !CrateObj) return;
  if (ft::GameObject* point = pick(world(), CrateSpawnPoints))
    world().instantiate(*CrateObj.tmpl, point->transform().position(),
                        point->transform().rotation());
}

void SpawnerScript::SpawnCompanion() {
  if (!Companion || !CompanionFriend || !CompanionPosition) return;
  const ft::Transform& at = CompanionPosition->transform();
  world().instantiate(*CompanionFriend.tmpl, at.position(), at.rotation());
}

void SpawnerScript::AgentDied() {
  enemiesLeft -= 1;
  // With 3 soldiers alive, the third report brings the count to 0 and ends the wave in the same
  // call.
  if (enemiesLeft <= 0) EndWave();
}

}  // namespace game
