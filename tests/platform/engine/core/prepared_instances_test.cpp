// Instances made ahead (World::prepareInstances): held outside the world until instantiate()
// takes one, which then joins the world exactly as a build in that frame would have.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/content/content.h"
#include "platform/engine/content/template.h"
#include "platform/engine/core/world.h"
#include "platform/engine/reflect/load_context.h"
#include "platform/engine/reflect/reflect.h"

namespace {

using nlohmann::json;

int liveMarkers = 0;

class Marker : public ft::Component {
 public:
  Marker() { ++liveMarkers; }
  ~Marker() override { --liveMarkers; }
  ft::Handle<ft::GameObject> target;
  int awakened = 0;

 protected:
  void awake() override { ++awakened; }
};

const auto markerReflection =
    ft::reflect<Marker>("PreparedMarker").field("target", &Marker::target);

// Makes its drop ahead when it is made ahead itself.
class Dropper : public ft::Component {
 public:
  ft::TemplateRef drop;

 protected:
  void prepared() override {
    if (drop) world().prepareInstances(*drop.tmpl, 1);
  }
};

const auto dropperReflection =
    ft::reflect<Dropper>("PreparedDropper").field("drop", &Dropper::drop);

std::shared_ptr<ft::Content> content() {
  auto c = std::make_shared<ft::Content>();
  c->addTemplate("Unit", json::parse(R"({"name": "Unit", "tag": "Enemy", "components": [
      {"type": "PreparedMarker", "target": "Gun"}],
      "children": [{"name": "Gun", "tag": "Weapon", "components": [{"type": "PreparedMarker"}]},
                   {"name": "Spare", "active": false}]})"));
  c->addTemplate("Broken", json::parse(R"({"name": "Broken", "components": [
      {"type": "PreparedMarker", "target": "Nowhere"}]})"));
  c->addTemplate("Carrier", json::parse(R"({"name": "Carrier", "children": [
      {"name": "Bag", "components": [{"type": "PreparedDropper", "drop": "Loot"}]}]})"));
  c->addTemplate("Loot",
                 json::parse(R"({"name": "Loot", "components": [{"type": "PreparedMarker"}]})"));
  c->addTemplate("Loop", json::parse(R"({"name": "Loop", "components": [
      {"type": "PreparedDropper", "drop": "Loop"}]})"));
  c->addScene("Arena", json::array({{{"name", "Floor"}, {"tag", "Enemy"}}}));
  c->addScene("Other", json::array());
  c->setBuildList({"Arena", "Other"});
  return c;
}

// What a world holds, in its own orders: objects, the tag index, components by creation.
std::vector<std::string> describe(ft::World& world) {
  std::vector<std::string> out;
  for (ft::GameObject* o : world.allObjects())
    out.push_back("object " + o->name() + " active=" + std::to_string(o->activeInHierarchy()));
  for (const char* tag : {"Enemy", "Weapon"})
    for (ft::GameObject* o : world.findGameObjectsWithTag(tag))
      out.push_back(tag + (" " + o->name()));
  std::vector<Marker*> markers = world.findObjectsOfType<Marker>(true);
  std::sort(markers.begin(), markers.end(), [](const Marker* a, const Marker* b) {
    return a->creationSequence() < b->creationSequence();
  });
  for (Marker* m : markers)
    out.push_back("marker on " + m->gameObject().name() +
                  " awakened=" + std::to_string(m->awakened) + " target=" +
                  (m->target ? m->target->name() + (m->target->root() == m->gameObject().root()
                                                        ? " (own instance)"
                                                        : " (elsewhere)")
                             : "none"));
  return out;
}

// The same play twice, with and without instances made ahead at the scene's load: every list
// of the world reads alike after each step, and nothing held is visible before it is taken.
TEST(PreparedInstances, ATakenInstanceJoinsTheWorldAsABuildThenWould) {
  auto shared = content();
  const ft::Template& unit = *shared->findTemplate("Unit");
  std::vector<std::string> seen[2];
  for (int prepared = 0; prepared < 2; ++prepared) {
    ft::World world(ft::WorldOptions{shared, nullptr, 0});
    world.loadSceneNow("Arena");
    const std::vector<std::string> empty = describe(world);
    if (prepared) {
      world.prepareInstances(unit, 2);
      EXPECT_EQ(world.preparedInstances(unit), 2u);
      EXPECT_EQ(describe(world), empty) << "held instances are outside the world";
    }
    auto& log = seen[prepared];
    world.createObject("Before").setTag("Enemy");
    ft::GameObject* a = world.instantiate(unit, glm::vec3(1, 0, 0), glm::quat(1, 0, 0, 0));
    world.createObject("Between").setTag("Weapon");
    ft::GameObject* b = world.instantiate(unit);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->transform().position(), glm::vec3(1, 0, 0));
    EXPECT_EQ(a->scene(), world.activeScene());
    for (const auto& line : describe(world)) log.push_back(line);
    world.step(1 / 60.f);
    world.destroy(*a);
    world.step(1 / 60.f);
    for (const auto& line : describe(world)) log.push_back(line);
    EXPECT_EQ(world.preparedInstances(unit), 0u);
  }
  EXPECT_EQ(seen[0], seen[1]);
  EXPECT_EQ(liveMarkers, 0);
}

TEST(PreparedInstances, HeldOnesAreDroppedByAReplacingLoadAndWithTheWorld) {
  auto shared = content();
  const ft::Template& unit = *shared->findTemplate("Unit");
  {
    ft::World world(ft::WorldOptions{shared, nullptr, 0});
    world.loadSceneNow("Arena");
    world.prepareInstances(unit, 3);
    EXPECT_EQ(liveMarkers, 6);
    world.loadScene("Other", ft::LoadMode::Additive);
    world.step(1 / 60.f);
    EXPECT_EQ(world.preparedInstances(unit), 3u) << "an added scene keeps them";
    world.loadScene("Other");
    world.step(1 / 60.f);
    EXPECT_EQ(world.preparedInstances(unit), 0u);
    EXPECT_EQ(liveMarkers, 0);
    world.prepareInstances(unit, 1);
  }
  EXPECT_EQ(liveMarkers, 0) << "the world's end frees what it still held";
}

// What a held instance's components make ahead in their prepared() step is held too, and a
// template that would make itself ahead stops after a few levels instead of recursing.
TEST(PreparedInstances, HeldComponentsMakeTheirSpawnsAhead) {
  auto shared = content();
  ft::World world(ft::WorldOptions{shared, nullptr, 0});
  world.loadSceneNow("Arena");
  world.prepareInstances(*shared->findTemplate("Carrier"), 2);
  EXPECT_EQ(world.preparedInstances(*shared->findTemplate("Carrier")), 2u);
  EXPECT_EQ(world.preparedInstances(*shared->findTemplate("Loot")), 2u);
  EXPECT_EQ(liveMarkers, 2);
  ft::GameObject* loot = world.instantiate(*shared->findTemplate("Loot"));
  ASSERT_NE(loot, nullptr);
  EXPECT_EQ(loot->getComponent<Marker>()->awakened, 1);
  EXPECT_EQ(world.preparedInstances(*shared->findTemplate("Loot")), 1u);

  const ft::Template& loop = *shared->findTemplate("Loop");
  world.prepareInstances(loop, 1);
  EXPECT_GE(world.preparedInstances(loop), 1u);
  EXPECT_LE(world.preparedInstances(loop), 8u);
}

TEST(PreparedInstances, ATemplateThatDoesNotBuildIsNotHeldAndStillReportsItsFault) {
  auto shared = content();
  const ft::Template& broken = *shared->findTemplate("Broken");
  ft::World world(ft::WorldOptions{shared, nullptr, 0});
  world.loadSceneNow("Arena");
  const std::vector<std::string> before = describe(world);
  world.prepareInstances(broken, 2);
  EXPECT_EQ(world.preparedInstances(broken), 0u);
  EXPECT_EQ(liveMarkers, 0);
  EXPECT_EQ(describe(world), before);
  EXPECT_THROW(world.instantiate(broken), ft::ContentError);
}

}  // namespace
