// The way-point patroller on a real navigation mesh: loops its points in order, keeps going
// to a single point, and does nothing without an agent or points.
#include "behaviours/patrol.h"

#include <gtest/gtest.h>

#include "platform/engine/core/world.h"
#include "platform/engine/physics/collider.h"

namespace {

// Builds a small world with a floor, way points and a patrolling object, steps it at 60 frames a
// second and reads the agent's destination and the patroller's next index. The fixture lays the
// floor first; each test then adds points and passes them to hen() before the first step, so the
// patroller has its full list when it first runs.
constexpr float kDt = 1.0f / 60.0f;

struct PatrolTest : ::testing::Test {
  PatrolTest() {
    auto& floor = w.createObject("floor");
    // The box is 1 high and centred at -0.5, so its top is at y = 0, where the tests put their
    // points.
    floor.transform().setPosition({0, -0.5f, 0});
    floor.addComponent<ft::BoxCollider>()->size = {30, 1, 30};
  }
  ft::GameObject& point(glm::vec3 at) {
    auto& p = w.createObject("point");
    p.transform().setPosition(at);
    return p;
  }
  game::patrol& hen(std::vector<ft::GameObject*> points, bool withAgent = true) {
    auto& h = w.createObject("hen");
    if (withAgent) h.addComponent<ft::NavMeshAgent>()->speed = 4.0f;
    auto* p = h.addComponent<game::patrol>();
    for (auto* pt : points) p->points.push_back(pt);
    return *p;
  }
  ft::World w;
};

TEST_F(PatrolTest, VisitsItsPointsInOrderAndLoops) {
  auto& a = point({6, 0, 0});
  auto& b = point({6, 0, 6});
  auto& c = point({0, 0, 6});
  auto& p = hen({&a, &b, &c});
  w.step(kDt);
  auto* agent = p.getComponent<ft::NavMeshAgent>();
  EXPECT_FALSE(agent->autoBraking);
  EXPECT_EQ(agent->destination(), a.transform().position());
  // The index is already one ahead of the destination: the agent heads for point 0 while 1 is
  // queued.
  EXPECT_EQ(p.nextPoint(), 1);

  std::vector<glm::vec3> visited{agent->destination()};
  // Only changes of destination are recorded. The fifth entry needs about 6 + 6 + 6 + 8.5 = 26.5
  // units of travel, under 7 seconds at speed 4, so the limit of 20 seconds only stops a stuck
  // agent.
  for (int i = 0; i < 60 * 20 && visited.size() < 5; ++i) {
    w.step(kDt);
    if (agent->destination() != visited.back()) visited.push_back(agent->destination());
  }
  ASSERT_EQ(visited.size(), 5u);
  EXPECT_EQ(visited[1], b.transform().position());
  EXPECT_EQ(visited[2], c.transform().position());
  EXPECT_EQ(visited[3], a.transform().position());
  EXPECT_EQ(visited[4], b.transform().position());
}

TEST_F(PatrolTest, OneWayPointKeepsSendingTheAgentThere) {
  auto& a = point({4, 0, 3});
  auto& p = hen({&a});
  auto& h = p.gameObject();
  // The point is 5 units away (4 and 3 along the axes), little over a second at speed 4; the rest
  // of the 6 seconds shows that the agent stays near it.
  for (int i = 0; i < 60 * 6; ++i) w.step(kDt);
  auto* agent = p.getComponent<ft::NavMeshAgent>();
  EXPECT_EQ(agent->destination(), a.transform().position());
  EXPECT_EQ(p.nextPoint(), 0);
  EXPECT_NEAR(glm::distance(h.transform().position(), a.transform().position()), 0.0f, 0.6f);
}

TEST_F(PatrolTest, WithoutPointsOrAgentNothingHappens) {
  auto& idle = hen({});
  auto& a = point({4, 0, 0});
  auto& lone = hen({&a}, false);
  w.stepFrames(30, kDt);
  EXPECT_EQ(idle.nextPoint(), 0);
  EXPECT_EQ(idle.gameObject().transform().position(), glm::vec3(0.0f));
  EXPECT_EQ(lone.nextPoint(), 0);
}

}  // namespace
