// Soldier brains on the test content: whom they fight, that they walk into range, that they
// hit at their rate and accuracy, and that walls stop them.
#include "platform/npcai/soldier.h"

#include <gtest/gtest.h>

#include "arena_fixture.h"
#include "platform/engine/navigation/nav_mesh_agent.h"
#include "platform/npcai/npc_game_hooks.h"
#include "platform/services/damage_indicator.h"

namespace {

using npctest::Arena;
using npctest::flatDistance;
using Team = ft::Soldier::Team;

void holdStill(ft::Soldier& s) { s.getComponent<ft::NavMeshAgent>()->setEnabled(false); }

TEST(Soldier, AnEnemyInRangeShootsThePlayerAtItsRate) {
  Arena arena("NpcOpenField");
  ft::GameObject& player = arena.addPlayer({0, 0, 0});
  ft::Soldier& enemy = arena.spawn("EnemySoldier", {0, 0, 15}, 180);
  // With accuracy 1 no shot may miss, which lets the test demand equal fired and hit counts and an
  // exact damage sum: 20 hits at 5 each would be 100.
  enemy.accuracy = 1.0f;
  enemy.fireInterval = 0.5f;
  enemy.shotDamage = 5.0f;
  arena.run(10.0f);
  EXPECT_EQ(enemy.target.get(), &player);
  EXPECT_TRUE(enemy.targetInSight);
  // Two shots a second after the first turn and sight check.
  EXPECT_GE(enemy.shotsFired, 18);
  // Ten seconds at one shot per 0.5 s is 20 shots; the bound of 21 leaves room for one more at the
  // edge of the run, and the lower bound of 18 for a late start.
  EXPECT_LE(enemy.shotsFired, 21);
  EXPECT_EQ(enemy.shotsHit, enemy.shotsFired);
  EXPECT_FLOAT_EQ(arena.player->damageTaken, 5.0f * static_cast<float>(enemy.shotsHit));
}

TEST(Soldier, AccuracyIsTheShareOfShotsThatHit) {
  Arena arena("NpcOpenField", 7);
  arena.addPlayer({0, 0, 0});
  ft::Soldier& enemy = arena.spawn("EnemySoldier", {10, 0, 0}, -90);
  enemy.fireInterval = 0.2f;
  enemy.accuracy = 0.35f;
  arena.run(60.0f);
  // Sixty seconds at 0.2 s is about 300 shots. Fewer than 250 would make the measured share too
  // noisy to judge, so the test stops here instead of going on to the comparison.
  ASSERT_GE(enemy.shotsFired, 250);
  const float share = static_cast<float>(enemy.shotsHit) / static_cast<float>(enemy.shotsFired);
  // For 300 independent shots at 0.35 the standard deviation of the share is about 0.028, so the
  // tolerance of 0.07 is roughly two and a half deviations.
  EXPECT_NEAR(share, 0.35f, 0.07f);
  EXPECT_EQ(arena.player->hits, enemy.shotsHit);
}

// The shots that hit the player reach the damage indicators that follow him, as long as they
// are enabled on active objects; an indicator switched on later hears the next shots, and one
// destroyed is never reached again (the address sanitizer would catch a stale one).
TEST(Soldier, HitsOnThePlayerReachTheEnabledIndicatorsThatFollowHim) {
  Arena arena("NpcOpenField");
  ft::GameObject& player = arena.addPlayer({0, 0, 0});
  ft::Soldier& enemy = arena.spawn("EnemySoldier", {0, 0, 15}, 180);
  holdStill(enemy);
  enemy.accuracy = 1.0f;
  enemy.fireInterval = 0.5f;
  ft::GameObject& other = arena.world.createObject("Someone else");
  // Each indicator sits on an object of its own, apart from the player; localPlayer alone ties it
  // to the one it follows. The returned pointer is owned by the world and dies with its object.
  auto indicatorOn = [&](const char* name, ft::GameObject& follows) {
    auto* d = arena.world.createObject(name).addComponent<ft::DamageIndicator>();
    d->localPlayer = &follows;
    return d;
  };
  ft::DamageIndicator* following = indicatorOn("Following", player);
  ft::DamageIndicator* elsewhere = indicatorOn("Elsewhere", other);
  ft::DamageIndicator* disabled = indicatorOn("Disabled", player);
  disabled->setEnabled(false);
  ft::DamageIndicator* inactive = indicatorOn("Inactive", player);
  inactive->gameObject().setActive(false);
  ft::DamageIndicator* doomed = indicatorOn("Doomed", player);

  arena.run(5.0f);
  const int first = enemy.shotsHit;
  // About ten shots fit into five seconds. Requiring more than four keeps the comparisons below
  // from passing as zero equals zero.
  ASSERT_GT(first, 4);
  EXPECT_EQ(following->hits, first);
  EXPECT_EQ(doomed->hits, first);
  EXPECT_EQ(elsewhere->hits, 0);
  EXPECT_EQ(disabled->hits, 0);
  EXPECT_EQ(inactive->hits, 0);

  // The second half swaps the roles without creating anything new, so a list of indicators fixed
  // at the first hit would fail here. The doomed pointer must not be read after the destroy.
  disabled->setEnabled(true);
  inactive->gameObject().setActive(true);
  following->setEnabled(false);
  arena.world.destroy(doomed->gameObject());
  arena.run(5.0f);
  // Only hits of the second run count here. The two indicators just switched on started from zero,
  // so they must equal this difference, while the one switched off must stay at the first total.
  const int later = enemy.shotsHit - first;
  ASSERT_GT(later, 4);
  EXPECT_EQ(following->hits, first);
  EXPECT_EQ(disabled->hits, later);
  EXPECT_EQ(inactive->hits, later);
  EXPECT_EQ(elsewhere->hits, 0);
}

TEST(Soldier, NoShotGoesThroughAWall) {
  Arena arena("NpcOpenField");
  arena.addPlayer({0, 0, 0});
  ft::Soldier& enemy = arena.spawn("EnemySoldier", {0, 0, 12}, 180);
  holdStill(enemy);
  enemy.accuracy = 1.0f;
  ft::GameObject& wall = arena.addWall({0, 1.5f, 6}, {6, 3, 0.5f});
  arena.run(5.0f);
  // Zero shots fired, not just zero hits: a blocked soldier holds its fire instead of shooting
  // into the wall.
  EXPECT_EQ(enemy.shotsFired, 0);
  EXPECT_FALSE(enemy.targetInSight);
  EXPECT_EQ(arena.player->hits, 0);

  // Hits after the wall is gone prove that it was the wall that held the soldier back, and not its
  // facing or range.
  wall.setActive(false);
  arena.run(3.0f);
  EXPECT_GT(arena.player->hits, 0);

  // A wall that comes between two sight checks still stops the next shot.
  wall.setActive(true);
  // Taken before the world steps again, while the soldier may still believe the target is in
  // sight. Equality afterwards means not even one shot slipped through before the next sight
  // check.
  const int hitsBefore = arena.player->hits;
  arena.run(3.0f);
  EXPECT_EQ(arena.player->hits, hitsBefore);
}

TEST(Soldier, AnEnemyOutOfRangeWalksIntoRangeAndStopsThere) {
  Arena arena("NpcOpenField");
  ft::GameObject& player = arena.addPlayer({0, 0, 0});
  ft::Soldier& enemy = arena.spawn("EnemySoldier", {0, 0, 45}, 180);
  enemy.accuracy = 0.0f;  // keep the player standing
  arena.run(1.0f);
  EXPECT_EQ(enemy.target.get(), &player) << "within sight range";
  EXPECT_EQ(enemy.shotsFired, 0) << "out of firing range";
  arena.run(15.0f);
  const float there = flatDistance(enemy.gameObject(), player);
  EXPECT_LE(there, enemy.firingRange + 1.0f) << "the range counts from its muzzle";
  EXPECT_GT(enemy.shotsFired, 0);
  arena.run(3.0f);
  // The distance is measured again after three more seconds; a soldier still creeping forward
  // while shooting would differ by more than 0.05.
  EXPECT_NEAR(flatDistance(enemy.gameObject(), player), there, 0.05f) << "it stands to shoot";
}

TEST(Soldier, BeyondSightRangeItHuntsTheNearestFoe) {
  Arena arena("NpcOpenField");
  ft::GameObject& player = arena.addPlayer({0, 0, 0});
  ft::Soldier& enemy = arena.spawn("EnemySoldier", {50, 0, 0});
  // At 50 units the player is far beyond the shortened sight range of 20. The soldier must close
  // in with an empty target, which is set only once the foe is near enough.
  enemy.sightRange = 20.0f;
  enemy.firingRange = 15.0f;
  arena.run(0.5f);
  EXPECT_FALSE(enemy.target);
  arena.run(10.0f);
  EXPECT_LT(flatDistance(enemy.gameObject(), player), 20.0f);
  EXPECT_EQ(enemy.target.get(), &player);
}

TEST(Soldier, SidesChooseTheirFoes) {
  Arena arena("NpcOpenField");
  // The enemy at z 10 is 10 units from the mate and 30 from the player, so nearest foe and player
  // are different answers.
  arena.addPlayer({0, 0, -20});
  ft::Soldier& mate = arena.spawn("FriendlySoldier", {0, 0, 0});
  ft::Soldier& enemy = arena.spawn("EnemySoldier", {0, 0, 10}, 180);
  for (ft::Soldier* s : {&mate, &enemy}) {
    holdStill(*s);
    // Nobody may die here, or the lists of living soldiers checked below would come up short.
    s->accuracy = 0.0f;
  }
  arena.run(1.0f);
  EXPECT_EQ(mate.team, Team::Friendly);
  EXPECT_EQ(mate.target.get(), &enemy.gameObject()) << "friends fight enemies";
  EXPECT_EQ(enemy.target.get(), &mate.gameObject()) << "the nearer of player and friend";
  EXPECT_EQ(ft::Soldier::living(arena.world, Team::Enemy), std::vector<ft::Soldier*>{&enemy});
  EXPECT_EQ(ft::Soldier::living(arena.world, Team::Friendly), std::vector<ft::Soldier*>{&mate});
}

TEST(Soldier, AKilledFoeIsDroppedForTheNextOne) {
  Arena arena("NpcOpenField");
  // The enemy at z 8 has the mate 8 units away and the player 23 away in the same direction, so it
  // takes the mate first and needs no walking to reach the player afterwards.
  ft::GameObject& player = arena.addPlayer({0, 0, -15});
  ft::Soldier& mate = arena.spawn("FriendlySoldier", {0, 0, 0});
  ft::Soldier& enemy = arena.spawn("EnemySoldier", {0, 0, 8}, 180);
  holdStill(mate);
  holdStill(enemy);
  mate.accuracy = 0.0f;
  enemy.accuracy = 1.0f;
  enemy.fireInterval = 0.2f;
  enemy.shotDamage = 50.0f;
  int companionsLost = 0;
  arena.world.service<ft::NpcGameHooks>().respawnCompanion = [&] { ++companionsLost; };
  arena.run(5.0f);
  // The hook must fire once for the one friendly death, although the enemy goes on shooting for
  // the rest of the run. The mate reference is not used after the run, because that soldier dies
  // in it.
  EXPECT_EQ(companionsLost, 1);
  EXPECT_TRUE(ft::Soldier::living(arena.world, Team::Friendly).empty());
  EXPECT_EQ(enemy.target.get(), &player);
  EXPECT_GT(arena.player->hits, 0);
}

// The retarget asks once whether the current target is in sight; a hidden one still counts
// among the targets in range when none is in sight, and not as one in sight.
TEST(Soldier, AHiddenTargetStaysWhileNoneIsInSightAndGivesWayToOneThatIs) {
  // From the enemy at (0, 0, 8) the mate is 6 units away along x and the player 20 away along z.
  // The two lines of sight are at right angles, so each wall can block one without touching the
  // other.
  Arena arena("NpcOpenField");
  ft::GameObject& player = arena.addPlayer({0, 0, -12});
  ft::Soldier& mate = arena.spawn("FriendlySoldier", {6, 0, 8});
  ft::Soldier& enemy = arena.spawn("EnemySoldier", {0, 0, 8}, 180);
  for (ft::Soldier* s : {&mate, &enemy}) {
    holdStill(*s);
    s->accuracy = 0.0f;
  }
  arena.run(1.0f);
  ASSERT_EQ(enemy.target.get(), &mate.gameObject()) << "the nearer foe, in sight";

  // Both hidden: the nearest in range, the hidden mate, stays the target through every
  // retarget (two a second).
  arena.addWall({3, 1.5f, 8}, {0.5f, 3, 4});
  ft::GameObject& wallToPlayer = arena.addWall({0, 1.5f, 2}, {4, 3, 0.5f});
  // Fifteen steps of 0.1 s make 1.5 s, about three retargets. Checking after each step catches a
  // target that is dropped for a moment and then picked again.
  for (int step = 0; step < 15; ++step) {
    arena.run(0.1f);
    EXPECT_EQ(enemy.target.get(), &mate.gameObject()) << "at " << step;
  }
  EXPECT_FALSE(enemy.targetInSight);

  // The player comes into sight: it wins over the nearer, hidden mate.
  wallToPlayer.setActive(false);
  arena.run(1.0f);
  EXPECT_EQ(enemy.target.get(), &player);
  EXPECT_TRUE(enemy.targetInSight);
}

TEST(Soldier, TheSightRayPassesTheShootersOwnHitBoxes) {
  Arena arena("NpcOpenField");
  ft::GameObject& player = arena.addPlayer({0, 0, 0});
  // Facing away: the ray from the muzzle back toward the player crosses its own body.
  ft::Soldier& enemy = arena.spawn("EnemySoldier", {0, 0, 10}, 0);
  // canSee is asked directly, with no run in between, so the answer comes from the geometry as
  // placed and not from a stored sight check.
  EXPECT_TRUE(enemy.canSee(player));
  ft::GameObject& wall = arena.addWall({0, 1, 5}, {4, 2, 0.5f});
  EXPECT_FALSE(enemy.canSee(player));
  // The wall has to go first, since the blocker is put at the same spot and must be the only thing
  // that can stop the ray.
  wall.setActive(false);
  ft::Soldier& blocker = arena.spawn("EnemySoldier", {0, 0, 5});
  EXPECT_FALSE(enemy.canSee(player)) << "another soldier stands in the line of fire";
  // A soldier blocks the view of what is behind it, but a ray that ends on the target's own body
  // counts as seeing it.
  EXPECT_TRUE(enemy.canSee(blocker.gameObject()));
}

TEST(Soldier, AnUntaggedPlayerIsFoundByItsObjectName) {
  Arena arena("NpcOpenField");
  ft::GameObject& player = arena.addPlayer({0, 0, 0});
  player.setTag("Untagged");
  ft::Soldier& enemy = arena.spawn("EnemySoldier", {0, 0, 10}, 180);
  arena.run(1.0f);
  EXPECT_EQ(enemy.target.get(), &player);

  // A second arena keeps the two cases apart; in the first one a player known by its name is
  // already present.
  Arena other("NpcOpenField");
  ft::GameObject& bystander = other.addPlayer({0, 0, 0});
  bystander.setTag("Untagged");
  bystander.setName("Bystander");
  ft::Soldier& calm = other.spawn("EnemySoldier", {0, 0, 10}, 180);
  other.run(1.0f);
  EXPECT_FALSE(calm.target) << "neither tagged nor named: not the player";
  EXPECT_EQ(other.player->hits, 0);
}

TEST(SoldierBody, TheBodyLeftBehindFallsAndTakesTheKillingPush) {
  Arena arena("NpcOpenField");
  ft::Soldier& pushed = arena.spawn("EnemySoldier", {0, 0, 0});
  ft::Soldier& still = arena.spawn("EnemySoldier", {10, 0, 0});
  // The handles are taken while the soldiers live, because the body outlasts the soldier and can't
  // be reached through its components afterwards. A handle also tells whether the body still
  // exists.
  ft::Handle<ft::GameObject> pushedBody = pushed.getComponent<ft::AiHealth>()->ragdoll;
  ft::Handle<ft::GameObject> stillBody = still.getComponent<ft::AiHealth>()->ragdoll;
  arena.run(0.1f);
  // Both get the same deadly damage, but only this one a push along +z, so the difference in z
  // between the bodies comes from the push.
  pushed.getComponent<ft::AiHealth>()->hitBox(false)->applyDamage(500.0f, {0, 0, 700});
  still.getComponent<ft::AiHealth>()->hitBox(false)->applyDamage(500.0f);
  arena.run(1.0f);
  ASSERT_TRUE(pushedBody);
  ASSERT_TRUE(stillBody);
  EXPECT_GT(pushedBody->transform().position().z, 2.0f);
  EXPECT_NEAR(stillBody->transform().position().z, 0.0f, 0.3f);
  EXPECT_NEAR(stillBody->transform().position().y, 0.8f, 0.05f) << "it rests on the floor";
}

}  // namespace
