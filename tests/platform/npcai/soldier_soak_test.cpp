// Five minutes of game time in the arena: seven enemies and three friends fight the
// first-person kit's player (its PlayerController takes the soldiers' shots), who shoots back
// through their hit boxes; the fallen are replaced as waves would replace them. The player must
// lose health, soldiers must die, every death must reach its spawner exactly once, and nothing may
// touch a dead object (run it under the sanitize preset).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "arena_fixture.h"
#include "npc_fixture.h"
#include "platform/engine/reflect/type_info.h"
#include "platform/fpskit/player_controller.h"
#include "platform/npcai/npc_game_hooks.h"

namespace {

using npctest::Arena;
using Team = ft::Soldier::Team;

constexpr int kEnemies = 7;
constexpr int kFriends = 3;
constexpr int kFrames = 18000;  // 5 minutes at 60 frames a second
constexpr float kPlayerShotInterval = 0.75f;
constexpr float kPlayerShotDamage = 40.0f;

class Battle {
 public:
  Battle() : arena("NpcArena", 11) {
    playerObject = &arena.addPlayer({0, 0, 0}, /*standIn=*/false);
    controller = playerObject->addComponent<ft::PlayerController>();
    sceneObjects = arena.world.allObjects().size();
    for (const char* group : {"EnemySpawns", "FriendlySpawns"})
      for (ft::GameObject* p : arena.world.find(group)->children())
        (group[0] == 'E' ? enemySpawns : friendSpawns).push_back(p->transform().position());

    auto& hooks = arena.world.service<ft::NpcGameHooks>();
    hooks.countKill = [this] { ++kills; };
    hooks.respawnCompanion = [this] {
      ++companionsLost;
      spawn("FriendlySoldier", friendSpawns);
    };
    hooks.waveAgentDied = [this](ft::Component& spawner) {
      ++toldSpawner[&spawner];
      if (spawner.gameObject().name() == "EnemySpawner") spawn("EnemySoldier", enemySpawns);
    };
    hooks.headHit = [this] { ++headHits; };
    hooks.enableItemDropper = [this](ft::GameObject& ragdoll) {
      if (ragdoll.parent() != nullptr) ++ragdollsStillAttached;
    };

    for (int i = 0; i < kEnemies; ++i) spawn("EnemySoldier", enemySpawns);
    for (int i = 0; i < kFriends; ++i) spawn("FriendlySoldier", friendSpawns);
  }

  // Each soldier gets a spawner of its own, so that "once per soldier" can be counted.
  void spawn(const char* templ, const std::vector<glm::vec3>& points) {
    glm::vec3 at =
        points[static_cast<size_t>(arena.world.random().range(0, static_cast<int>(points.size())))];
    at += glm::vec3(arena.world.random().range(-2.0f, 2.0f), 0,
                    arena.world.random().range(-2.0f, 2.0f));
    ft::Soldier& s = arena.spawn(templ, at);
    ft::GameObject& spawnerObject =
        arena.world.createObject(templ[0] == 'E' ? "EnemySpawner" : "FriendSpawner");
    ft::Dyn arg = ft::Dyn::ofComponent(spawnerObject.addComponent<npctest::SpawnerStandIn>());
    ft::sendMessage(s.gameObject(), "SetWaveSpawner", {&arg, 1});
    ++spawned;
  }

  // The player walks to and fro and fires at the nearest enemy it can see.
  void playerStep(int frame) {
    const float t = static_cast<float>(frame) * npctest::kFrame;
    playerObject->transform().setPosition({8.0f * std::sin(t * 0.2f), 0, 2.0f});
    // A dead player comes back at once, so the battle goes on for the whole run.
    if (controller->dead) {
      ++playerDeaths;
      controller->dead = false;
      controller->healFull();
    }
    lowestHitPoints = std::min(lowestHitPoints, controller->hitPoints);
    shotTimer -= npctest::kFrame;
    if (shotTimer > 0.0f) return;
    shotTimer = kPlayerShotInterval;
    const glm::vec3 eye = playerObject->transform().position() + glm::vec3(0, 1.6f, 0);
    const bool head = ++playerShots % 4 == 0;
    ft::HitBox* best = nullptr;
    float bestDistance = 1e9f;
    for (ft::Soldier* s : ft::Soldier::living(arena.world, Team::Enemy)) {
      ft::HitBox* box = s->getComponent<ft::AiHealth>()->hitBox(head);
      const glm::vec3 aim = box->transform().position();
      const glm::vec3 d = aim - eye;
      auto hit =
          arena.world.service<ft::Physics>().raycast(eye, glm::normalize(d), glm::length(d) + 1);
      if (hit && &hit->root() == &s->gameObject() && glm::length(d) < bestDistance)
        best = box, bestDistance = glm::length(d);
    }
    if (best) best->applyDamage(kPlayerShotDamage);
  }

  Arena arena;
  ft::GameObject* playerObject = nullptr;
  ft::PlayerController* controller = nullptr;
  float lowestHitPoints = 100.0f;
  size_t sceneObjects = 0;  // the arena and the player
  std::vector<glm::vec3> enemySpawns, friendSpawns;
  std::map<ft::Component*, int> toldSpawner;
  int kills = 0, companionsLost = 0, headHits = 0, spawned = 0, playerDeaths = 0;
  int playerShots = 0, ragdollsStillAttached = 0;
  float shotTimer = 1.0f;
};

TEST(SoldierSoak, FiveMinutesOfBattleStayConsistent) {
  Battle battle;
  size_t mostObjects = 0;
  for (int frame = 0; frame < kFrames; ++frame) {
    battle.playerStep(frame);
    battle.arena.world.step(npctest::kFrame);
    mostObjects = std::max(mostObjects, battle.arena.world.allObjects().size());
  }
  ft::World& world = battle.arena.world;

  EXPECT_LT(battle.lowestHitPoints, 100.0f);
  EXPECT_GE(battle.playerDeaths, 1) << "the player can lose";
  EXPECT_GT(battle.kills, 20) << "soldiers die";
  EXPECT_GT(battle.headHits, 0);
  EXPECT_EQ(battle.ragdollsStillAttached, 0);

  // Every death reached its own spawner exactly once, and nobody else's.
  int told = 0;
  for (auto& [spawner, n] : battle.toldSpawner) {
    EXPECT_EQ(n, 1);
    told += n;
  }
  EXPECT_EQ(told, battle.kills + battle.companionsLost);
  EXPECT_EQ(battle.spawned, kEnemies + kFriends + told);
  EXPECT_EQ(ft::Soldier::living(world, Team::Enemy).size(), static_cast<size_t>(kEnemies));
  EXPECT_EQ(ft::Soldier::living(world, Team::Friendly).size(), static_cast<size_t>(kFriends));
  EXPECT_EQ(world.log().count("They Kill me"), static_cast<size_t>(told));

  // Bodies go after their lifetime and nothing else stays behind: what is left is the arena,
  // one spawner marker per soldier ever made, the living soldiers (root, two hit boxes, muzzle
  // and ragdoll each) and the bodies of the last seconds.
  EXPECT_LT(mostObjects, battle.sceneObjects + battle.spawned + 10 * 5 + 20);
  world.stepFrames(60 * 6, npctest::kFrame);
  size_t bodies = 0;
  for (ft::GameObject* o : world.allObjects()) bodies += o->name() == "Ragdoll" && !o->parent();
  EXPECT_LE(bodies, 3u) << "only the bodies of the last five seconds";
  EXPECT_EQ(world.allObjects().size(),
            battle.sceneObjects + static_cast<size_t>(battle.spawned) + 10 * 5 + bodies);
}

}  // namespace
