#pragma once
// Small soldiers built in code for the NPC AI tests: a root with AiHealth and Soldier, a body and
// a head hit box, an inactive ragdoll child, and a journal that interleaves the game hooks with
// the log lines in the order they happened.

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/core/world.h"
#include "platform/engine/reflect/reflect.h"
#include "platform/npcai/ai_health.h"
#include "platform/npcai/hit_box.h"
#include "platform/npcai/npc_game_hooks.h"
#include "platform/npcai/soldier.h"

namespace npctest {

// Receives the soldier's "OnAIDeath" message.
class DeathListener : public ft::Component {
 public:
  std::function<void()> heard;
  int count = 0;
  void OnAIDeath() {
    ++count;
    if (heard) heard();
  }
};

// Stands in for the game's wave spawner.
class SpawnerStandIn : public ft::Component {};

struct TestSoldier {
  ft::GameObject* root = nullptr;
  ft::AiHealth* health = nullptr;
  ft::Soldier* ai = nullptr;
  ft::HitBox* body = nullptr;
  ft::HitBox* head = nullptr;
  ft::GameObject* ragdoll = nullptr;
};

inline TestSoldier makeSoldier(ft::World& world, std::string name = "Soldier",
                               ft::Soldier::Team team = ft::Soldier::Team::Enemy) {
  TestSoldier s;
  s.root = &world.createObject(std::move(name));
  s.root->setTag(team == ft::Soldier::Team::Enemy ? "Enemy" : "Untagged");
  s.health = s.root->addComponent<ft::AiHealth>();
  s.ai = s.root->addComponent<ft::Soldier>();
  s.ai->team = team;
  auto& body = world.createObject("Body", s.root);
  body.setTag("HitBox");
  s.body = body.addComponent<ft::HitBox>();
  auto& head = world.createObject("Head", s.root);
  head.setTag("HitBox");
  s.head = head.addComponent<ft::HitBox>();
  s.head->isHead = true;
  s.ragdoll = &world.createObject("Ragdoll", s.root);
  s.ragdoll->setActive(false);
  s.health->ragdoll = s.ragdoll;
  return s;
}

// Records every hook call, each preceded by the log lines written since the previous entry.
class HookJournal {
 public:
  explicit HookJournal(ft::World& world) : world_(world) {
    auto& hooks = world.service<ft::NpcGameHooks>();
    hooks.removeAutoAssistTarget = [this] { note("removeAutoAssistTarget"); };
    hooks.enableItemDropper = [this](ft::GameObject& ragdoll) {
      note("enableItemDropper:" + ragdoll.name());
    };
    hooks.isCompanion = [this](ft::GameObject& soldier) {
      note("isCompanion:" + soldier.name());
      return soldier.name().rfind("Companion", 0) == 0;
    };
    hooks.respawnCompanion = [this] { note("respawnCompanion"); };
    hooks.countKill = [this] { note("countKill"); };
    hooks.waveAgentDied = [this](ft::Component& spawner) {
      note("waveAgentDied:" + spawner.gameObject().name());
    };
    hooks.playKillSound = [this] { note("playKillSound"); };
    hooks.headHit = [this] { note("headHit"); };
  }
  void note(std::string entry) {
    const auto& lines = world_.log().lines();
    for (; logSeen_ < lines.size(); ++logSeen_) entries.push_back("log:" + lines[logSeen_].text);
    entries.push_back(std::move(entry));
  }
  // Entries so far, with the log lines written since the last hook.
  const std::vector<std::string>& flushed() {
    const auto& lines = world_.log().lines();
    for (; logSeen_ < lines.size(); ++logSeen_) entries.push_back("log:" + lines[logSeen_].text);
    return entries;
  }
  std::vector<std::string> entries;

 private:
  ft::World& world_;
  size_t logSeen_ = 0;
};

}  // namespace npctest
