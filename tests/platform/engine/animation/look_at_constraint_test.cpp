/*
 * Checks that a constraint turns its object towards the weighted average position of its sources
 * when the world steps. Sources are held in an indexed list of object and weight; destroyed
 * objects keep their slot but no longer count towards the average. The tests place objects, edit
 * the list, step the world and compare the forward direction with the expected point. The last two
 * load the list from scene data, once with valid paths and once with a missing object.
 */
#include "platform/engine/animation/look_at_constraint.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/engine/content/content.h"
#include "platform/engine/core/world.h"

namespace ft {
namespace {

constexpr float kDt = 1 / 60.f;

// Compares unit directions, so distance doesn't matter, and allows 1e-4 per axis for rounding in
// the rotation. The point must differ from the object's position, since a zero vector can't be
// normalised.
void expectFacing(const Transform& t, glm::vec3 point) {
  glm::vec3 want = glm::normalize(point - t.position());
  glm::vec3 got = t.forward();
  EXPECT_NEAR(got.x, want.x, 1e-4f);
  EXPECT_NEAR(got.y, want.y, 1e-4f);
  EXPECT_NEAR(got.z, want.z, 1e-4f);
}

// The world comes first because the other members are created in it. The constraint starts with no
// sources, and each test adds its own.
struct LookAtConstraintTest : ::testing::Test {
  World w;
  GameObject& aid = w.createObject("Aid");
  LookAtConstraint* constraint = aid.addComponent<LookAtConstraint>();
  GameObject& a = w.createObject("A");
  GameObject& b = w.createObject("B");

  void SetUp() override {
    // Off the origin, so that a wrongly scaled average points elsewhere.
    aid.transform().setPosition({2, -1, -5});
    a.transform().setPosition({10, 0, 0});
    b.transform().setPosition({0, 4, 10});
  }
};

TEST_F(LookAtConstraintTest, FacesTheWeightedAverageOfItsSources) {
  constraint->addSource({&a, 1.0f});
  constraint->addSource({&b, 3.0f});
  // From (2,-1,-5) the expected direction is along (0.5,4,12.5). Forgetting to divide by the total
  // weight would aim at (10,12,30), along (8,13,35), which isn't parallel and so fails.
  w.step(kDt);
  // (1 * (10,0,0) + 3 * (0,4,10)) / 4
  expectFacing(aid.transform(), {2.5f, 3.0f, 7.5f});
}

TEST_F(LookAtConstraintTest, IgnoresADestroyedSource) {
  constraint->addSource({&a, 1.0f});
  constraint->addSource({&b, 3.0f});
  w.destroy(b);
  w.step(kDt);  // b goes at the end of this frame
  w.step(kDt);
  // The dead source stays in the list, so the indices of the others don't move. Its weight of 3
  // must also leave the divisor: the aim is then exactly at A, not at a quarter of its position.
  EXPECT_EQ(constraint->sourceCount(), 2);
  EXPECT_FALSE(constraint->getSource(1).source.alive());
  expectFacing(aid.transform(), {10, 0, 0});
}

TEST_F(LookAtConstraintTest, HoldsStillWhenInactiveOrWithoutLiveWeight) {
  const glm::quat start = aid.transform().rotation();
  // A total weight of zero gives no average to aim at, so the rotation must stay exactly as it
  // was, not merely close.
  constraint->addSource({&a, 0.0f});
  w.step(kDt);
  EXPECT_EQ(aid.transform().rotation(), start);

  // The weight becomes positive before the constraint is switched off, so only the flag can be
  // what holds the object still.
  constraint->setSource(0, {&a, 1.0f});
  constraint->constraintActive = false;
  w.step(kDt);
  EXPECT_EQ(aid.transform().rotation(), start);

  constraint->constraintActive = true;
  w.step(kDt);
  expectFacing(aid.transform(), {10, 0, 0});
}

TEST_F(LookAtConstraintTest, SourceListEditing) {
  // The return value is the index of the new entry, starting from 0.
  EXPECT_EQ(constraint->addSource({&a, 1.0f}), 0);
  EXPECT_EQ(constraint->addSource({&b, 0.5f}), 1);
  EXPECT_TRUE(constraint->setSource(1, {&a, 0.25f}));
  EXPECT_EQ(constraint->getSource(1).source.get(), &a);
  EXPECT_EQ(constraint->getSource(1).weight, 0.25f);
  EXPECT_TRUE(constraint->removeSource(0));
  EXPECT_EQ(constraint->sourceCount(), 1);
  // Removing entry 0 moves the later ones down: the entry with weight 0.25 was at index 1 and is
  // now at 0. Indices kept from before a removal are no longer valid.
  EXPECT_EQ(constraint->getSource(0).weight, 0.25f);

  // Outside the list: logged and ignored.
  EXPECT_FALSE(constraint->removeSource(1));
  EXPECT_FALSE(constraint->removeSource(-1));
  EXPECT_FALSE(constraint->setSource(5, {&b, 1.0f}));
  // Reading outside the list gives an entry with no live object, not an error.
  EXPECT_FALSE(constraint->getSource(3).source.alive());
  EXPECT_EQ(constraint->sourceCount(), 1);
  EXPECT_EQ(w.log().lines().size(), 3u);
}

TEST(LookAtConstraintContent, SourcesLoadFromData) {
  auto content = std::make_shared<Content>();
  content->addScene("Aim", nlohmann::json::parse(R"([
    {"name": "Target", "position": [0, 0, 10]},
    {"name": "Rig", "children": [{"name": "Marker", "position": [10, 0, 10]}]},
    {"name": "Aid", "components": [{"type": "LookAtConstraint", "constraintActive": true,
      "sources": [{"source": "Target", "weight": 1}, {"source": "Rig/Marker", "weight": 1}]}]}
  ])"));
  content->setBuildList({"Aim"});
  WorldOptions options;
  options.content = content;
  World w(std::move(options));
  w.loadSceneNow("Aim");
  auto* constraint = w.find("Aid")->getComponent<LookAtConstraint>();
  ASSERT_EQ(constraint->sourceCount(), 2);
  // A path with a slash reaches a child object, and the loaded source must be that very object.
  EXPECT_EQ(constraint->getSource(1).source.get(), w.find("Rig/Marker"));
  w.step(kDt);
  // Equal weights put the aim halfway between (0,0,10) and (10,0,10), at (5,0,10).
  expectFacing(w.find("Aid")->transform(), {5, 0, 10});
}

TEST(LookAtConstraintContent, AMissingSourceIsRefusedWithItsPath) {
  auto content = std::make_shared<Content>();
  content->addScene("Aim", nlohmann::json::parse(R"([
    {"name": "Aid", "components": [{"type": "LookAtConstraint",
      "sources": [{"source": "Nowhere", "weight": 1}]}]}
  ])"));
  content->setBuildList({"Aim"});
  WorldOptions options;
  options.content = content;
  World w(std::move(options));
  try {
    w.loadSceneNow("Aim");
    // Reached only when loading didn't throw, which is itself the failure.
    FAIL() << "loaded";
  } catch (const ContentError& e) {
    // The error must lead to the exact place in the data by zero-based positions: first object,
    // first component, first source, key "source". The search is for a part of the message, so the
    // wording around the path is free to change.
    EXPECT_NE(std::string(e.what()).find("/objects/0/components/0/sources/0/source"),
              std::string::npos)
        << e.what();
  }
}

}  // namespace
}  // namespace ft
