// A scene marked with NavMeshSurface has its navigation mesh baked in the frame that loads
// it, so no frame of play pays for it; a reload of the same geometry keeps the mesh.
#include <gtest/gtest.h>

#include "arena_fixture.h"
#include "platform/engine/navigation/nav_mesh_agent.h"
#include "platform/engine/navigation/navigation.h"

namespace {

TEST(NavMeshSurface, TheMeshIsBakedInTheLoadFrameAndKeptForTheSameGeometry) {
  ft::World world(ft::WorldOptions{npctest::npcContent(), nullptr, 1});
  ft::Navigation& navigation = world.service<ft::Navigation>();
  navigation.buildCost.enabled = true;
  ASSERT_TRUE(world.loadScene("NpcBakedField"));
  world.step(npctest::kFrame);
  EXPECT_EQ(navigation.buildCost.calls, 1u) << "built in the frame that loaded the scene";

  ft::GameObject* soldier = world.instantiate(*world.content()->findTemplate("EnemySoldier"),
                                              {0, 0, 0}, glm::quat(1, 0, 0, 0));
  world.step(npctest::kFrame);
  EXPECT_TRUE(soldier->getComponent<ft::NavMeshAgent>()->setDestination({10, 0, 10}));
  EXPECT_EQ(navigation.buildCost.calls, 1u) << "a path request builds nothing";

  ASSERT_TRUE(world.loadScene("NpcBakedField"));
  world.step(npctest::kFrame);
  EXPECT_EQ(navigation.buildCost.calls, 1u) << "the same geometry again";

  // Other geometry is baked anew, lazily when the scene does not ask for it.
  ASSERT_TRUE(world.loadScene("NpcOpenField"));
  world.step(npctest::kFrame);
  EXPECT_EQ(navigation.buildCost.calls, 1u);
  EXPECT_NE(navigation.mesh(), nullptr);
  EXPECT_EQ(navigation.buildCost.calls, 2u);
}

TEST(NavMeshSurface, AScenesOwnMeshBeforeTheFirstRequestInAPlainWorld) {
  // Without a navigation service yet, the marker creates it and the bake still happens in
  // the load frame.
  ft::World world(ft::WorldOptions{npctest::npcContent(), nullptr, 1});
  ASSERT_TRUE(world.loadScene("NpcBakedField"));
  world.step(npctest::kFrame);
  ft::Navigation* navigation = world.findService<ft::Navigation>();
  ASSERT_NE(navigation, nullptr);
  navigation->buildCost.enabled = true;
  EXPECT_NE(navigation->mesh(), nullptr);
  EXPECT_EQ(navigation->buildCost.calls, 0u) << "nothing was left to build";
}

}  // namespace
