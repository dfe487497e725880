// The shipped content's baked navigation meshes are the ones its levels start with: a level of
// every map, whatever its random props drew, and the bot's plays of both game types, load their
// meshes and build none (`fireteam navmesh --check`, a ctest of its own, checks the files are
// current).
#include <gtest/gtest.h>

#include <string>

#include "app/bot.h"
#include "platform/engine/content/content.h"
#include "platform/engine/core/world.h"
#include "platform/engine/navigation/navigation.h"
#include "platform/npcai/soldier.h"
#include "support/shipped_content.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

TEST(BakedNavMesh, EveryMapStartsItsLevelWithABakedMesh) {
  for (const char* map : {"Map1", "Map2", "Map3"}) {
    for (uint64_t seed = 1; seed <= 6; ++seed) {
      SCOPED_TRACE(std::string(map) + ", seed " + std::to_string(seed));
      ft::World world{ft::WorldOptions{ft::test::shippedContent(), nullptr, seed}};
      world.loadScene(map);
      for (int i = 0; i < 60 * 20 && ft::Soldier::living(world, ft::Soldier::Team::Enemy).empty();
           ++i)
        world.step(kDt);
      ASSERT_FALSE(ft::Soldier::living(world, ft::Soldier::Team::Enemy).empty());
      const ft::Navigation& nav = world.service<ft::Navigation>();
      EXPECT_GE(nav.meshesLoaded(), 1);
      EXPECT_EQ(nav.meshesBuilt(), 0);
    }
  }
}

TEST(BakedNavMesh, TheBotsPlaysBuildNoMesh) {
  for (int gameType : {0, 1}) {
    SCOPED_TRACE(gameType == 0 ? "normal" : "team death match");
    ft::World world{ft::WorldOptions{ft::test::shippedContent(), nullptr, 3}};
    ft::app::Bot bot(world, ft::app::Skill::Regular, 3, ft::app::PlayPlan{gameType, 0, {}});
    world.loadScene(0);
    for (int i = 0; i < 60 * 60 * 10 && bot.stats().levelsPlayed < 2; ++i) {
      bot.think();
      world.step(kDt);
    }
    ASSERT_EQ(bot.stats().levelsPlayed, 2) << bot.failure();
    EXPECT_GE(world.service<ft::Navigation>().meshesLoaded(), 1);
    EXPECT_EQ(world.service<ft::Navigation>().meshesBuilt(), 0);
  }
}

}  // namespace
