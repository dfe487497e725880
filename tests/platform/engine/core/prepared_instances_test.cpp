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

// Fits out its own object when it is made ahead: a component, a tag and a child with one.
class Outfitter : public ft::Component {
 protected:
  void prepared() override {
    gameObject().addComponent<Marker>();
    gameObject().setTag("Weapon");
    world().createObject("Pocket", &gameObject()).addComponent<Marker>();
  }
};

const auto outfitterReflection = ft::reflect<Outfitter>("PreparedOutfitter");

// Discards things of its own instance when it is made ahead: a component it added, a child,
// or (`whole`) the object itself.
class Discarder : public ft::Component {
 public:
  bool whole = false;

 protected:
  void prepared() override {
    if (whole) {
      world().destroy(gameObject());
      return;
    }
    world().destroy(*gameObject().addComponent<Marker>());
    world().destroy(world().createObject("Spare", &gameObject()));
  }
};

const auto discarderReflection =
    ft::reflect<Discarder>("PreparedDiscarder").field("whole", &Discarder::whole);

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
  c->addTemplate("Kit", json::parse(R"({"name": "Kit", "components": [
      {"type": "PreparedOutfitter"}]})"));
  c->addTemplate("Trimmed", json::parse(R"({"name": "Trimmed", "components": [
      {"type": "PreparedDiscarder"}]})"));
  c->addTemplate("Doomed", json::parse(R"({"name": "Doomed", "components": [
      {"type": "PreparedMarker"}, {"type": "PreparedDiscarder", "whole": true}]})"));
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

// What a held component's prepared() step adds to its own object stays held with the
// instance: out of the world's lists until the instance is taken, then joining them as the
// rest of it does (after what the world made in between), and dropped with it.
TEST(PreparedInstances, WhatAPreparedStepAddsToItsOwnObjectIsHeldWithIt) {
  auto shared = content();
  const ft::Template& kit = *shared->findTemplate("Kit");
  {
    ft::World world(ft::WorldOptions{shared, nullptr, 0});
    world.loadSceneNow("Arena");
    const std::vector<std::string> empty = describe(world);
    world.prepareInstances(kit, 2);
    EXPECT_EQ(liveMarkers, 4);
    EXPECT_EQ(describe(world), empty) << "held instances are outside the world";
    world.createObject("Between").addComponent<Marker>();
    ft::GameObject* taken = world.instantiate(kit);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->tag(), "Weapon");
    const std::vector<std::string> expected = {"object Floor active=1",
                                               "object Between active=1",
                                               "object Kit active=1",
                                               "object Pocket active=1",
                                               "Enemy Floor",
                                               "Weapon Kit",
                                               "marker on Between awakened=1 target=none",
                                               "marker on Kit awakened=1 target=none",
                                               "marker on Pocket awakened=1 target=none"};
    EXPECT_EQ(describe(world), expected);
    // The other one goes with a replacing load, leaving nothing of it in the world's lists.
    world.loadScene("Other");
    world.step(1 / 60.f);
    EXPECT_EQ(world.preparedInstances(kit), 0u);
    EXPECT_EQ(liveMarkers, 0);
    EXPECT_TRUE(world.findGameObjectsWithTag("Weapon").empty());
    EXPECT_TRUE(world.findObjectsOfType<Marker>(true).empty());
    world.step(1 / 60.f);
  }
  EXPECT_EQ(liveMarkers, 0);
}

// What a prepared() step destroys of its own instance (a component it added, a child, the
// whole object) goes once the instance is taken, as if destroyed then: while held it is listed
// by its instance, so freeing it earlier would leave the instance pointing at freed memory.
TEST(PreparedInstances, WhatAPreparedStepDestroysOfItsInstanceGoesOnceTaken) {
  auto shared = content();
  const ft::Template& trimmed = *shared->findTemplate("Trimmed");
  const ft::Template& doomed = *shared->findTemplate("Doomed");
  {
    ft::World world(ft::WorldOptions{shared, nullptr, 0});
    world.loadSceneNow("Arena");
    world.prepareInstances(trimmed, 2);
    world.prepareInstances(doomed, 2);
    world.step(1 / 60.f);  // a frame's destruction passes while they are held
    EXPECT_EQ(world.preparedInstances(trimmed), 2u);
    EXPECT_EQ(world.preparedInstances(doomed), 2u);
    EXPECT_EQ(liveMarkers, 4) << "nothing held is freed before it is taken";
    world.createObject("Between").addComponent<Marker>();
    ft::GameObject* kept = world.instantiate(trimmed);
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(world.instantiate(doomed), nullptr);
    world.step(1 / 60.f);
    const std::vector<std::string> expected = {"object Floor active=1", "object Between active=1",
                                               "object Trimmed active=1", "Enemy Floor",
                                               "marker on Between awakened=1 target=none"};
    EXPECT_EQ(describe(world), expected);
    EXPECT_EQ(kept->getComponent<Marker>(), nullptr);
    EXPECT_EQ(liveMarkers, 3);  // Between's and the two still held
    // The instances still held go with a replacing load, their destroys with them.
    world.loadScene("Other");
    world.step(1 / 60.f);
    EXPECT_EQ(liveMarkers, 0);
    EXPECT_TRUE(world.findObjectsOfType<Marker>(true).empty());
  }
  EXPECT_EQ(liveMarkers, 0);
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
