// A World torn down in the middle of play leaves no dangling contact, body or handle: bodies
// resting on each other, objects made and destroyed by destroy steps, all while the physics
// still holds contacts from the last step. Meant to run under AddressSanitizer too.
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/core/world.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/physics/rigidbody.h"

namespace {

ft::GameObject& box(ft::World& w, const char* name, glm::vec3 at, bool dynamic,
                    ft::GameObject* parent = nullptr) {
  auto& o = w.createObject(name, parent);
  o.transform().setPosition(at);
  if (dynamic) o.addComponent<ft::Rigidbody>();
  o.addComponent<ft::BoxCollider>();
  return o;
}

// On its destroy step, drops a fresh crate with a body of its own and destroys a neighbour.
class Spiller : public ft::Component {
 public:
  ft::Handle<ft::GameObject> neighbour;

 protected:
  void onDestroy() override {
    box(world(), "spilled", transform().position() + glm::vec3(0, 1, 0), true);
    if (auto* n = neighbour.get()) world().destroy(*n);
  }
};

struct Stack {
  std::unique_ptr<ft::World> world = std::make_unique<ft::World>();
  Stack() {
    auto& floor = box(*world, "floor", {0, -0.5f, 0}, false);
    floor.transform().setLocalScale({20, 1, 20});
    ft::GameObject* below = nullptr;
    for (int i = 0; i < 12; ++i) {
      auto& crate = box(*world, "crate", {0, 0.5f + i * 1.0f, 0}, true);
      auto* s = crate.addComponent<Spiller>();
      if (below) s->neighbour = below;
      below = &crate;
      box(*world, "handle", {0, 0.5f, 0}, false, &crate);  // a static child riding along
    }
    // Let everything settle into resting contacts (and fall asleep).
    world->stepFrames(240, 1 / 60.f);
  }
};

TEST(PhysicsTeardown, AWorldTornDownMidPlayLeavesNothingDangling) {
  Stack s;
  ft::Physics& physics = s.world->service<ft::Physics>();
  EXPECT_GT(physics.bodies().bodyCount(), 20u);
  ft::Handle<ft::GameObject> anyCrate = s.world->find("crate");
  ASSERT_TRUE(anyCrate);
  s.world.reset();
  EXPECT_FALSE(anyCrate);
}

TEST(PhysicsTeardown, DestroyingTheFloorUnderSleepingCratesThenTearingDown) {
  Stack s;
  ft::Physics& physics = s.world->service<ft::Physics>();
  s.world->destroy(*s.world->find("floor"));
  s.world->stepFrames(30, 1 / 60.f);
  for (auto* o : s.world->findGameObjectsWithTag("Untagged"))
    if (o->name() == "crate") s.world->destroy(*o);
  s.world->step(1 / 60.f);
  // Every body left belongs to a live collider.
  size_t colliders = s.world->findObjectsOfType<ft::Collider>(true).size();
  EXPECT_EQ(physics.bodies().bodyCount(), colliders);
  s.world->stepFrames(210, 1 / 60.f);
  s.world.reset();
}

}  // namespace
