// The kill routine: its steps in order, once per soldier, only while the AI is on, and what is
// left of the soldier afterwards.
#include "platform/npcai/ai_health.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "npc_fixture.h"
#include "platform/engine/reflect/type_info.h"

namespace {

using Entries = std::vector<std::string>;
constexpr float kFrame = 1.0f / 60.0f;

// The journal and the soldier are built from world in their initializers, so world has to stay
// declared before them. The journal fills in the game hooks, and each test then reads the order or
// number of its entries.
class KillRoutine : public ::testing::Test {
 protected:
  void SetUp() override {
    listener = soldier.root->addComponent<npctest::DeathListener>();
    // OnAIDeath is a component message and not a hook, so it is noted by hand to get its place
    // among the hook entries.
    listener->heard = [this] { journal.note("OnAIDeath"); };
    spawner = world.createObject("Spawner").addComponent<npctest::SpawnerStandIn>();
    ft::Dyn arg = ft::Dyn::ofComponent(spawner);
    // Gives the soldier its spawner by message. Without it a death adds no waveAgentDied entry, as
    // the soldier named Loose shows.
    ASSERT_EQ(ft::sendMessage(*soldier.root, "SetWaveSpawner", {&arg, 1}), 1);
    world.step(kFrame);
  }
  // Matches whole entries, so a hook that notes a name needs it too, as in
  // "waveAgentDied:Spawner". Reading through flushed() first pulls in log lines not yet recorded.
  int count(const std::string& entry) {
    const auto& e = journal.flushed();
    return static_cast<int>(std::count(e.begin(), e.end(), entry));
  }

  ft::World world;
  npctest::HookJournal journal{world};
  npctest::TestSoldier soldier = npctest::makeSoldier(world);
  npctest::DeathListener* listener = nullptr;
  npctest::SpawnerStandIn* spawner = nullptr;
};

TEST_F(KillRoutine, AnEnemysDeathRunsTheStepsInOrder) {
  // No world step follows before the checks, so the whole routine has to run inside this call.
  soldier.body->applyDamage(500.0f);
  EXPECT_EQ(journal.flushed(), (Entries{"removeAutoAssistTarget", "enableItemDropper:Ragdoll",
                                        "isCompanion:Soldier", "countKill", "log:They Kill me",
                                        "OnAIDeath", "waveAgentDied:Spawner", "playKillSound"}));
  EXPECT_TRUE(soldier.health->dead);
  EXPECT_FALSE(soldier.health->alive());
  EXPECT_FALSE(soldier.ai->enabled()) << "the AI stops";
}

TEST_F(KillRoutine, ACompanionsDeathAsksForANewCompanion) {
  npctest::TestSoldier friendSoldier =
      npctest::makeSoldier(world, "Companion", ft::Soldier::Team::Friendly);
  auto* heard = friendSoldier.root->addComponent<npctest::DeathListener>();
  heard->heard = [this] { journal.note("OnAIDeath"); };
  friendSoldier.body->applyDamage(500.0f);
  EXPECT_EQ(journal.flushed(),
            (Entries{"removeAutoAssistTarget", "enableItemDropper:Ragdoll", "isCompanion:Companion",
                     "log:RespawnCompanion", "respawnCompanion", "log:They Kill me", "OnAIDeath",
                     "log:U killed a companion Friend", "playKillSound"}));
}

TEST_F(KillRoutine, WithoutACompanionHookTheFriendlyTeamCountsAsCompanions) {
  auto& hooks = world.service<ft::NpcGameHooks>();
  // With the hook empty the team decides: "Mate" would fail the journal's name test, yet it asks
  // for a respawn, while the enemy counts as a kill.
  hooks.isCompanion = nullptr;
  npctest::TestSoldier friendly = npctest::makeSoldier(world, "Mate", ft::Soldier::Team::Friendly);
  friendly.health->damage(1000.0f);
  soldier.health->damage(1000.0f);
  EXPECT_EQ(count("respawnCompanion"), 1);
  EXPECT_EQ(count("countKill"), 1);
}

TEST_F(KillRoutine, RunsOnceAndTellsTheSpawnerOnceWhateverHitsFollow) {
  // The kill sound hook hits again from inside the routine, then more damage lands in the
  // same frame and in later frames, by every path.
  world.service<ft::NpcGameHooks>().countKill = [this] {
    journal.note("countKill");
    // Hits the soldier again while its kill routine is still running, so the routine must already
    // be barred from starting a second time.
    soldier.head->applyDamage(50.0f);
  };
  // 199 of the 200 health leaves 1 and the soldier lives; the next hit of 1 reaches exactly zero,
  // which is enough to kill.
  soldier.body->applyDamage(199.0f);
  EXPECT_FALSE(soldier.health->dead);
  soldier.body->applyDamage(1.0f);
  soldier.body->applyDamage(10.0f);
  soldier.head->applyDamage(10.0f, {0, 0, 5});
  soldier.health->damage(10.0f);
  // The spawner reference is cleared by the death, so later hits have nobody left to tell.
  EXPECT_FALSE(soldier.health->waveSpawner);
  world.step(kFrame);
  EXPECT_EQ(count("waveAgentDied:Spawner"), 1);
  EXPECT_EQ(count("countKill"), 1);
  EXPECT_EQ(count("playKillSound"), 1);
  EXPECT_EQ(count("headHit"), 0) << "a dead soldier's head takes no more hits";
  EXPECT_EQ(count("OnAIDeath"), 1);
}

TEST_F(KillRoutine, ASoldierWithoutASpawnerDiesWithoutTellingOne) {
  npctest::TestSoldier loose = npctest::makeSoldier(world, "Loose");
  loose.health->damage(300.0f);
  EXPECT_EQ(count("waveAgentDied:Spawner"), 0);
  EXPECT_EQ(count("countKill"), 1);
}

TEST_F(KillRoutine, ASwitchedOffAiDiesOnlyWhenItIsOnAgain) {
  // Damage still lands while the AI is off, but the kill routine waits. Health stops at 0 instead
  // of going to -300.
  soldier.ai->setEnabled(false);
  soldier.body->applyDamage(500.0f);
  world.step(kFrame);
  EXPECT_EQ(soldier.health->health, 0.0f);
  EXPECT_FALSE(soldier.health->dead);
  EXPECT_TRUE(journal.flushed().empty());
  ASSERT_TRUE(ft::Handle<ft::GameObject>(soldier.root)) << "nothing is destroyed";
  EXPECT_TRUE(ft::Soldier::living(world, ft::Soldier::Team::Enemy).empty())
      << "but with no health left it is not counted as living";

  // Switching the AI on runs the held-back routine within this call; no frame is stepped before
  // the checks.
  soldier.ai->setEnabled(true);
  EXPECT_TRUE(soldier.health->dead) << "its health was used up: it dies as its AI comes back";
  EXPECT_EQ(count("countKill"), 1);
  EXPECT_EQ(count("waveAgentDied:Spawner"), 1);
}

TEST_F(KillRoutine, TheAiObjectGoesAtOnceAndTheRagdollAfterItsLifetime) {
  // Handles are taken before the death because the raw pointers in soldier say nothing about
  // destruction.
  ft::Handle<ft::GameObject> root = soldier.root;
  ft::Handle<ft::GameObject> ragdoll = soldier.ragdoll;
  soldier.health->bodyLifetime = 1.0f;
  soldier.root->transform().setPosition({4, 0, 2});
  soldier.ragdoll->transform().setLocalPosition({0, 1, 0});
  soldier.body->applyDamage(500.0f);
  ASSERT_TRUE(ragdoll);
  EXPECT_EQ(ragdoll->parent(), nullptr) << "the body leaves the AI object";
  EXPECT_TRUE(ragdoll->activeInHierarchy());
  // The world position survives the detachment: root (4, 0, 2) plus local (0, 1, 0) gives (4, 1,
  // 2).
  EXPECT_EQ(ragdoll->transform().position(), glm::vec3(4, 1, 2));
  world.step(kFrame);
  EXPECT_FALSE(root);
  EXPECT_TRUE(ragdoll);
  // One frame has already run, so this makes 56 frames, about 0.93 s of the 1 s lifetime. The ten
  // after it reach 66 frames, about 1.1 s.
  for (int i = 0; i < 55; ++i) world.step(kFrame);
  EXPECT_TRUE(ragdoll) << "still there just before its lifetime ends";
  for (int i = 0; i < 10; ++i) world.step(kFrame);
  EXPECT_FALSE(ragdoll);
}

TEST_F(KillRoutine, EmptyHooksAreSkipped) {
  auto& hooks = world.service<ft::NpcGameHooks>();
  hooks.removeAutoAssistTarget = nullptr;
  hooks.enableItemDropper = nullptr;
  hooks.isCompanion = nullptr;
  hooks.respawnCompanion = nullptr;
  hooks.countKill = nullptr;
  hooks.waveAgentDied = nullptr;
  hooks.playKillSound = nullptr;
  hooks.headHit = nullptr;
  // A plain hit on the head also gets to the empty headHit hook. With no hooks to record anything,
  // the log lines show that the routine and the head shot still ran.
  soldier.head->applyDamage(500.0f);
  EXPECT_TRUE(soldier.health->dead);
  EXPECT_EQ(world.log().count("They Kill me"), 1u);
  EXPECT_EQ(world.log().count("HeadShot Sound Play"), 1u);
}

}  // namespace
