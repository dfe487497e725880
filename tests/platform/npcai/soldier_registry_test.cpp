// The soldiers' own registry: who counts as living as soldiers are switched off, come back and
// are destroyed; and the aim that a soldier keeps for its target following the target's rig.
#include "platform/npcai/soldier_registry.h"

#include <gtest/gtest.h>

#include "arena_fixture.h"
#include "platform/engine/navigation/nav_mesh_agent.h"

namespace {

using npctest::Arena;
using Team = ft::Soldier::Team;
using Soldiers = std::vector<ft::Soldier*>;

TEST(SoldierRegistry, LivingFollowsActivationDeathAndDestruction) {
  Arena arena("NpcOpenField");
  ft::Soldier& a = arena.spawn("EnemySoldier", {0, 0, 30});
  ft::Soldier& b = arena.spawn("EnemySoldier", {5, 0, 30});
  ft::Soldier& mate = arena.spawn("FriendlySoldier", {0, 0, -30});
  arena.run(0.1f);
  EXPECT_EQ(ft::Soldier::living(arena.world, Team::Enemy), (Soldiers{&a, &b}));
  EXPECT_EQ(ft::Soldier::living(arena.world, Team::Friendly), (Soldiers{&mate}));

  a.gameObject().setActive(false);
  EXPECT_EQ(ft::Soldier::living(arena.world, Team::Enemy), (Soldiers{&b}));
  a.gameObject().setActive(true);
  EXPECT_EQ(ft::Soldier::living(arena.world, Team::Enemy), (Soldiers{&a, &b}))
      << "back in its place, not at the end";

  // A soldier whose AI is switched off still stands and counts.
  b.setEnabled(false);
  EXPECT_EQ(ft::Soldier::living(arena.world, Team::Enemy), (Soldiers{&a, &b}));

  b.getComponent<ft::AiHealth>()->health = 0.0f;
  EXPECT_EQ(ft::Soldier::living(arena.world, Team::Enemy), (Soldiers{&a}));

  arena.world.destroy(a.gameObject());
  EXPECT_TRUE(ft::Soldier::living(arena.world, Team::Enemy).empty()) << "marked is not living";
  arena.run(0.1f);
  EXPECT_TRUE(ft::Soldier::living(arena.world, Team::Enemy).empty());
  ft::Soldier& c = arena.spawn("EnemySoldier", {0, 0, 30});
  EXPECT_EQ(ft::Soldier::living(arena.world, Team::Enemy), (Soldiers{&c}));
}

// Soldiers made ahead (a wave's, at the level's load) make the registry then, but none of
// them counts, or is a candidate target, before it is taken and awakes.
TEST(SoldierRegistry, SoldiersMadeAheadMakeTheRegistryButCountOnlyOnceTaken) {
  Arena arena("NpcOpenField");
  const ft::Template& templ = *arena.world.content()->findTemplate("EnemySoldier");
  ASSERT_EQ(arena.world.findService<ft::SoldierRegistry>(), nullptr);
  arena.world.prepareInstances(templ, 3);
  const auto* registry = arena.world.findService<ft::SoldierRegistry>();
  ASSERT_NE(registry, nullptr);
  EXPECT_TRUE(registry->soldiers().empty());
  ft::Soldier& mate = arena.spawn("FriendlySoldier", {0, 0, -30});
  arena.run(0.1f);
  EXPECT_TRUE(ft::Soldier::living(arena.world, Team::Enemy).empty());
  EXPECT_EQ(registry->soldiers(), (Soldiers{&mate}));

  ft::Soldier& a = arena.spawn("EnemySoldier", {0, 0, 30});
  EXPECT_EQ(arena.world.preparedInstances(templ), 2u) << "the spawn took a held one";
  arena.run(0.1f);
  EXPECT_EQ(ft::Soldier::living(arena.world, Team::Enemy), (Soldiers{&a}));
  EXPECT_EQ(registry->soldiers(), (Soldiers{&mate, &a}));
}

TEST(SoldierRegistry, TheAimFollowsTheTargetsColliders) {
  Arena arena("NpcOpenField");
  ft::GameObject& player = arena.addPlayer({0, 0, 0});
  ft::Soldier& enemy = arena.spawn("EnemySoldier", {0, 0, 12}, 180);
  enemy.getComponent<ft::NavMeshAgent>()->setEnabled(false);
  // Hides the capsule's centre (0.9 m up) from the muzzle, not what is 3 m up.
  arena.addWall({0, 0.6f, 1.0f}, {4, 1.2f, 0.3f});
  arena.run(0.5f);
  EXPECT_FALSE(enemy.canSee(player));

  player.getComponent<ft::CapsuleCollider>()->setEnabled(false);
  ft::GameObject& head = arena.world.createObject("Head", &player);
  head.transform().setLocalPosition({0, 3, 0});
  auto* sphere = head.addComponent<ft::SphereCollider>();
  sphere->radius = 0.3f;
  sphere->refresh();
  EXPECT_TRUE(enemy.canSee(player)) << "aims at the collider the rig has now";

  head.setActive(false);
  player.getComponent<ft::CapsuleCollider>()->setEnabled(true);
  EXPECT_FALSE(enemy.canSee(player));
}

}  // namespace
