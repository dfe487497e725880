// Decorative and utility behaviours: spins, random child choice, self-destruction, reset.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>
#include <set>

#include "behaviours/destroy_me.h"
#include "behaviours/random_obj.h"
#include "behaviours/reset.h"
#include "behaviours/rips.h"
#include "behaviours/rotate.h"
#include "platform/engine/content/content.h"
#include "platform/engine/core/world.h"

namespace {

using nlohmann::json;

constexpr float kDt = 1.0f / 60.0f;

// Builds a two-scene world description. `range` goes to the randomObj on "Random" alone, while the
// same child list is given to both "Random" and "Rips". The children start inactive, so a child
// found active after a step was switched on by its parent's behaviour.
std::shared_ptr<ft::Content> props(int range, int children) {
  json kids = json::array();
  for (int i = 0; i < children; ++i) {
    std::string name = "v";
    name += std::to_string(i);
    kids.push_back({{"name", name}, {"active", false}});
  }
  auto c = std::make_shared<ft::Content>();
  c->addScene("Start", json::parse(R"([{"name": "First"}])"));
  c->addScene("Props",
              json::array({
                  {{"name", "Random"},
                   {"components", {{{"type", "randomObj"}, {"Range", range}}}},
                   {"children", kids}},
                  {{"name", "Rips"}, {"components", {{{"type", "rips"}}}}, {"children", kids}},
                  {{"name", "Bare"}, {"components", {{{"type", "rips"}}}}},
                  {{"name", "Spinner"}, {"components", {{{"type", "rotate"}, {"y", 2.0}}}}},
                  {{"name", "Shell"}, {"components", {{{"type", "destroyME"}, {"Time", 1.5}}}}},
                  {{"name", "Resetter"}, {"components", {{{"type", "Reset"}}}}},
              }));
  // "Start" is put first so that build position 0 differs from the scene under test; the reset
  // test tells the two apart by name.
  c->setBuildList({"Start", "Props"});
  return c;
}

// Gives the indices of the direct children whose own active flag is set, in ascending order.
std::vector<int> activeChildren(const ft::GameObject& o) {
  std::vector<int> out;
  for (size_t i = 0; i < o.childCount(); ++i)
    if (o.child(i)->activeSelf()) out.push_back(static_cast<int>(i));
  return out;
}

TEST(RandomChild, RangeThreeActivatesExactlyOneOfTheFirstThreeChildrenNeverTheFourth) {
  std::set<int> seen;
  for (uint64_t seed = 0; seed < 60; ++seed) {
    // A fresh world for each seed makes the seed the one thing that varies between rounds.
    ft::World w(ft::WorldOptions{props(3, 5), nullptr, seed});
    w.loadSceneNow("Props");
    w.step(kDt);
    auto active = activeChildren(*w.find("Random"));
    ASSERT_EQ(active.size(), 1u) << "seed " << seed;
    EXPECT_LT(active[0], 3) << "seed " << seed;
    seen.insert(active[0]);
  }
  // The seeds are fixed numbers, so this checks that 60 known draws reach all three indices, not
  // just that none goes too high.
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
}

TEST(RandomChild, RangeBeyondTheChildrenSometimesActivatesNothingAndNeverCrashes) {
  bool nothing = false;
  for (uint64_t seed = 0; seed < 40; ++seed) {
    ft::World w(ft::WorldOptions{props(6, 2), nullptr, seed});
    w.loadSceneNow("Props");
    w.step(kDt);
    auto active = activeChildren(*w.find("Random"));
    // With Range 6 and two children, a draw of 2 to 5 names no child, so zero active children is a
    // valid result here and one is the upper limit.
    ASSERT_LE(active.size(), 1u);
    if (active.empty()) nothing = true;
  }
  EXPECT_TRUE(nothing);
}

TEST(RandomChild, RipsChoosesAmongAllChildrenAndLeavesAChildlessObjectAlone) {
  std::set<int> seen;
  for (uint64_t seed = 0; seed < 60; ++seed) {
    ft::World w(ft::WorldOptions{props(0, 3), nullptr, seed});
    w.loadSceneNow("Props");
    w.step(kDt);
    ft::GameObject* r = w.find("Rips");
    auto active = activeChildren(*r);
    ASSERT_EQ(active.size(), 1u);
    // The index the behaviour reports must match the child it really switched on.
    EXPECT_EQ(active[0], r->getComponent<game::rips>()->chosen());
    seen.insert(active[0]);
    // Range 0 draws nothing.
    EXPECT_TRUE(activeChildren(*w.find("Random")).empty());
  }
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
}

TEST(Spin, TurnsByItsAnglesEveryFrameWhateverTheFrameTime) {
  ft::World w(ft::WorldOptions{props(0, 0), nullptr, 0});
  w.loadSceneNow("Props");
  w.step(kDt);  // start frame turns once
  w.step(0.2f);
  w.step(0.001f);
  // Three steps at 2 degrees each give 6. Scaling by frame time would give about 0.44 instead,
  // since the steps add up to roughly 0.218 seconds.
  float yaw = w.find("Spinner")->transform().eulerAngles().y;
  EXPECT_NEAR(yaw, 6.0f, 1e-3f);
}

TEST(SelfDestruct, ObjectGoesAfterItsTimeInGameTime) {
  ft::World w(ft::WorldOptions{props(0, 0), nullptr, 0});
  w.loadSceneNow("Props");
  w.step(kDt);
  // The handle turns false once the object is destroyed, so it can be tested after the shell is
  // gone, where a raw pointer would dangle.
  ft::Handle<ft::GameObject> shell = w.find("Shell");
  // Together with the first step this makes 86 frames, about 1.43 seconds, just short of the 1.5
  // limit. The ten frames below bring it to 96, or 1.6 seconds.
  for (int i = 0; i < 85; ++i) w.step(kDt);
  EXPECT_TRUE(shell);
  for (int i = 0; i < 10; ++i) w.step(kDt);
  EXPECT_FALSE(shell);
}

TEST(ResetButton, LoadsBuildPositionZeroAlone) {
  ft::World w(ft::WorldOptions{props(0, 0), nullptr, 0});
  w.loadScene("Props");
  w.step(kDt);
  w.findObjectOfType<game::Reset>()->ResetScene();
  w.step(kDt);
  ASSERT_NE(w.activeScene(), nullptr);
  EXPECT_EQ(w.activeScene()->name(), "Start");
  // "Props" being gone shows that the load replaced the loaded scenes instead of adding to them.
  EXPECT_FALSE(w.isSceneLoaded("Props"));
}

}  // namespace
