// Squads: followers keep near their captain while they have nothing to fight, and act alone
// once the captain is gone.
#include <gtest/gtest.h>

#include "arena_fixture.h"
#include "platform/engine/navigation/nav_mesh_agent.h"
#include "platform/npcai/squad_captain.h"
#include "platform/npcai/squad_follower.h"

namespace {

using npctest::Arena;
using npctest::flatDistance;

// A captain and its followers are spawned as ordinary enemy soldiers, and the squad components are
// added on top. makeSquad collects handles to the followers and passes them to setSquad, which
// also points every member back at its captain, so a follower has no captain before that call. The
// tests then move, blind or kill the captain and watch where the followers go. Squad holds plain
// pointers into the arena's world, which must not be used once the soldier behind them has died
// and the world has stepped.
struct Squad {
  ft::Soldier* captain;
  std::vector<ft::SquadFollower*> followers;
};

Squad makeSquad(Arena& arena, glm::vec3 at, int members) {
  Squad s;
  s.captain = &arena.spawn("EnemySoldier", at);
  auto* lead = s.captain->gameObject().addComponent<ft::SquadCaptain>();
  std::vector<ft::Handle<ft::SquadFollower>> handles;
  for (int i = 0; i < members; ++i) {
    // Members stand in a row along x, at 1.5, 3 and 4.5 units from the captain for a squad of
    // three, so none starts inside another.
    ft::Soldier& m = arena.spawn("EnemySoldier", at + glm::vec3(1.5f * (i + 1), 0, 0));
    s.followers.push_back(m.gameObject().addComponent<ft::SquadFollower>());
    handles.emplace_back(s.followers.back());
  }
  lead->setSquad(handles);
  return s;
}

TEST(Squad, SetSquadMakesTheCaptainTheMembersCaptain) {
  Arena arena("NpcOpenField");
  Squad squad = makeSquad(arena, {0, 0, 0}, 3);
  auto* lead = squad.captain->getComponent<ft::SquadCaptain>();
  for (size_t i = 0; i < squad.followers.size(); ++i) {
    EXPECT_EQ(squad.followers[i]->captain.get(), lead);
    // Slots follow the order of the handles given to setSquad.
    EXPECT_EQ(lead->slotOf(*squad.followers[i]), static_cast<int>(i));
  }
  EXPECT_EQ(lead->livingMembers(), 3);
  squad.followers[1]->getComponent<ft::AiHealth>()->damage(1000.0f);
  // The count drops at once, before the world steps, so it must look at the member's health and
  // not just at whether its handle is still alive.
  EXPECT_EQ(lead->livingMembers(), 2);
  arena.run(0.1f);
  EXPECT_EQ(lead->livingMembers(), 2) << "the dead member is a dead handle now";
  EXPECT_FALSE(lead->members[1]);
}

TEST(Squad, FollowersWalkBackToTheirCaptain) {
  Arena arena("NpcOpenField");
  Squad squad = makeSquad(arena, {0, 0, 0}, 2);
  arena.run(0.5f);
  // The jump puts the captain about 27 units away. With no player in the arena there is nothing to
  // fight, so following is all that can move the squad.
  squad.captain->getComponent<ft::NavMeshAgent>()->warp({25, 0, 10});
  arena.run(0.5f);
  for (auto* f : squad.followers) EXPECT_TRUE(f->following());
  arena.run(12.0f);
  for (auto* f : squad.followers) {
    EXPECT_LE(flatDistance(f->gameObject(), squad.captain->gameObject()), f->followDistance);
    EXPECT_FALSE(f->following()) << "it stops once close";
  }
  EXPECT_GT(flatDistance(squad.followers[0]->gameObject(), squad.followers[1]->gameObject()), 0.5f)
      << "each has its own place";
}

TEST(Squad, AFollowerWithAFoeInSightFightsInsteadOfFollowing) {
  Arena arena("NpcOpenField");
  Squad squad = makeSquad(arena, {0, 0, 0}, 1);
  ft::GameObject& player = arena.addPlayer({0, 0, -40});
  squad.captain->sightRange = 5.0f;  // the captain sees nothing and stays
  // A captain that sees nobody would otherwise walk off to hunt, and the follower could end near
  // the player simply by keeping up with it.
  squad.captain->getComponent<ft::NavMeshAgent>()->setEnabled(false);
  ft::Soldier& member = *squad.followers[0]->getComponent<ft::Soldier>();
  member.accuracy = 0.0f;
  arena.run(15.0f);
  EXPECT_EQ(member.target.get(), &player);
  EXPECT_LE(flatDistance(member.gameObject(), player), member.firingRange + 1.0f);
  // The follower began 1.5 units from the captain, so this distance shows that it left to get into
  // firing range.
  EXPECT_GT(flatDistance(member.gameObject(), squad.captain->gameObject()), 10.0f);
}

TEST(Squad, WithoutItsCaptainAFollowerHuntsAlone) {
  Arena arena("NpcOpenField");
  Squad squad = makeSquad(arena, {0, 0, 0}, 1);
  // The player is 70 units off, too far to be seen at first, so the follower has a foe to hunt but
  // none to fight.
  ft::GameObject& player = arena.addPlayer({0, 0, -70});
  ft::Soldier& member = *squad.followers[0]->getComponent<ft::Soldier>();
  member.accuracy = 0.0f;
  squad.captain->accuracy = 0.0f;
  squad.captain->getComponent<ft::NavMeshAgent>()->setEnabled(false);
  arena.run(3.0f);
  EXPECT_LT(flatDistance(member.gameObject(), squad.captain->gameObject()), 4.0f)
      << "it stays with its standing captain";
  // The captain's death is the one thing that changes between the two runs; the follower that
  // stayed within 4 units must now cross the field.
  squad.captain->getComponent<ft::AiHealth>()->damage(1000.0f);
  arena.run(10.0f);
  EXPECT_LT(flatDistance(member.gameObject(), player), member.sightRange);
}

}  // namespace
