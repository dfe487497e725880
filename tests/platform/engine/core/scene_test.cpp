// Scenes, templates and data files built from in-memory content.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "platform/engine/content/content.h"
#include "platform/engine/core/world.h"
#include "platform/engine/prefs/preferences.h"
#include "platform/engine/reflect/reflect.h"

namespace {

using nlohmann::json;

// Has one field of each kind the scene loader must fill: plain values, an object handle, a
// component handle, a list of handles, a template reference and an event. The defaults matter too,
// since a key left out of the JSON keeps them.
class Holder : public ft::Component {
 public:
  int count = 0;
  float speed = 1.5f;
  std::string label;
  ft::Handle<ft::GameObject> target;
  ft::Handle<Holder> peer;
  std::vector<ft::Handle<ft::GameObject>> points;
  ft::TemplateRef spawn;
  ft::Event onPoke;
  void Poke(int by) { count += by; }
};

// Registers the class during static initialisation, before a test runs. The scene data uses these
// strings, not the C++ names: "SceneHolder" as the component type, the field names as keys and
// "Poke" as the call of an event.
const auto reflection = ft::reflect<Holder>("SceneHolder")
                            .field("count", &Holder::count)
                            .field("speed", &Holder::speed)
                            .field("label", &Holder::label)
                            .field("target", &Holder::target)
                            .field("peer", &Holder::peer)
                            .field("points", &Holder::points)
                            .field("spawn", &Holder::spawn)
                            .field("onPoke", &Holder::onPoke)
                            .op("Poke", &Holder::Poke);

// Builds the content shared by the scene tests, with no files involved. The order of the build
// list gives the scene indices: Hub is 0 and Overlay is 1.
std::shared_ptr<ft::Content> fixture() {
  auto c = std::make_shared<ft::Content>();
  c->addTemplate("Crate", json::parse(R"({"name": "Crate", "tag": "Crate",
      "components": [{"type": "SceneHolder", "target": "Lid"}],
      "children": [{"name": "Lid"}, {"name": "Body"}]})"));
  // Paths name objects from the scene's top level, and "[0]" picks a child by position, so
  // "Stuff/[0]" is A. In the template instance, "SceneHolder@." addresses the component on the
  // instance's own root, and "Body" is looked up inside that instance.
  c->addScene("Hub", json::parse(R"([
      {"name": "Manager", "components": [{"type": "SceneHolder", "count": 3, "label": "hub",
          "target": "Stuff/B", "peer": "Other", "points": ["Stuff/[0]", "Stuff/B"], "spawn": "Crate",
          "onPoke": [{"object": "Other", "component": "SceneHolder", "call": "Poke", "args": [5]}]}]},
      {"name": "Other", "components": [{"type": "SceneHolder"}]},
      {"name": "Stuff", "children": [{"name": "A"}, {"name": "B", "active": false}]},
      {"template": "Crate", "name": "BigCrate", "position": [1, 2, 3],
       "set": {"SceneHolder@.": {"count": 9, "target": "Body"}}}
  ])"));
  c->addScene("Overlay", json::parse(R"([{"name": "Layer"}])"));
  c->setBuildList({"Hub", "Overlay"});
  return c;
}

// Returns the component of the first object with that name, even if a later namesake has one too.
// The result is null both when no object matches and when the match has no T.
template <class T>
T* on(ft::World& w, const char* name) {
  for (auto* o : w.allObjects())
    if (o->name() == name) return o->getComponent<T>();
  return nullptr;
}

TEST(Scenes, ALoadFrameMergesTheStoresLogAndOtherFramesLeaveIt) {
  namespace fs = std::filesystem;
  // mkdtemp overwrites the X characters in place, so it needs a writable string; the finished name
  // is read back from pattern afterwards.
  std::string pattern = (fs::temp_directory_path() / "fireteam-scene-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  const fs::path file = dir / "prefs.db";
  // Reopens and reads the whole file on each call, so two results can be compared as snapshots of
  // what is on disk.
  auto bytes = [&file] {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  {
    // The inner block ends the world, and its hold on the store, before the directory is removed.
    ft::World w(ft::WorldOptions{fixture(), ft::Preferences::open(file), 0});
    for (int frame = 0; frame < 100; ++frame) {
      w.prefs().setInt("frame", frame);
      w.step(1.0f / 60.0f);
    }
    // The snapshot is taken after the last setInt, so the next step has nothing new to store and
    // must leave the bytes alone. The later step carries out the requested load, and there the
    // file must change.
    const std::string before = bytes();
    w.step(1.0f / 60.0f);
    EXPECT_EQ(bytes(), before);
    ASSERT_TRUE(w.loadScene("Hub"));
    w.step(1.0f / 60.0f);
    EXPECT_NE(bytes(), before);
  }
  fs::remove_all(dir);
}

TEST(Scenes, SceneFileSetsFieldsAndResolvesReferences) {
  ft::World w(ft::WorldOptions{fixture(), nullptr, 0});
  w.loadSceneNow("Hub");
  auto* m = on<Holder>(w, "Manager");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->count, 3);
  EXPECT_FLOAT_EQ(m->speed, 1.5f);  // default kept
  EXPECT_EQ(m->label, "hub");
  ASSERT_TRUE(m->target);
  EXPECT_EQ(m->target->name(), "B");
  // peer is written as an object path but typed as a component handle, so it resolves to the
  // Holder on Other.
  EXPECT_EQ(m->peer.get(), on<Holder>(w, "Other"));
  ASSERT_EQ(m->points.size(), 2u);
  EXPECT_EQ(m->points[0]->name(), "A");
  EXPECT_EQ(m->spawn.name(), "Crate");
  m->onPoke.invoke();
  // The event carries its argument from the scene data: Other starts at 0 and Poke(5) makes it 5.
  EXPECT_EQ(on<Holder>(w, "Other")->count, 5);
}

TEST(Scenes, TemplateInstancesTakeOverridesAndKeepTheirOwnReferences) {
  ft::World w(ft::WorldOptions{fixture(), nullptr, 0});
  w.loadSceneNow("Hub");
  auto* crate = on<Holder>(w, "BigCrate");
  ASSERT_NE(crate, nullptr);
  EXPECT_EQ(crate->count, 9);
  // The override replaces the template's own "Lid", while fields the override does not mention
  // keep the template's values.
  EXPECT_EQ(crate->target->name(), "Body");
  EXPECT_EQ(crate->gameObject().tag(), "Crate");
  EXPECT_EQ(crate->transform().position(), glm::vec3(1, 2, 3));

  // Spawns straight from the template that Manager refers to, so the overrides of BigCrate do not
  // apply and target is "Lid" again. The quaternion takes w first, which makes this one the
  // identity rotation.
  ft::GameObject* spawned =
      w.instantiate(*on<Holder>(w, "Manager")->spawn.tmpl, {5, 0, 0}, glm::quat(1, 0, 0, 0));
  EXPECT_EQ(spawned->childCount(), 2u);
  EXPECT_EQ(spawned->getComponent<Holder>()->target->name(), "Lid");
  EXPECT_TRUE(spawned->activeInHierarchy());
}

TEST(Scenes, AddedSceneLeavesTheFirstOneActive) {
  ft::World w(ft::WorldOptions{fixture(), nullptr, 0});
  ASSERT_TRUE(w.loadScene("Hub"));
  // loadScene only requests the load; the scene is there after the next step.
  w.step(1 / 60.f);
  ASSERT_TRUE(w.loadScene("Overlay", ft::LoadMode::Additive));
  w.step(1 / 60.f);
  EXPECT_EQ(w.activeScene()->name(), "Hub");
  EXPECT_TRUE(w.isSceneLoaded("Overlay"));
  EXPECT_NE(w.find("Layer"), nullptr);
}

TEST(Scenes, ReplacingKeepsOnlyObjectsMarkedToSurvive) {
  ft::World w(ft::WorldOptions{fixture(), nullptr, 0});
  w.loadSceneNow("Hub");
  // Handles, not raw pointers, because one of these objects is destroyed by the load and must
  // still be asked whether it is alive.
  ft::Handle<ft::GameObject> kept = w.find("Other");
  ft::Handle<ft::GameObject> gone = w.find("Manager");
  w.dontDestroyOnLoad(*kept);
  // Index 1 of the build list is Overlay, loaded in the default mode, which replaces Hub.
  w.loadScene(1);
  w.step(1 / 60.f);
  EXPECT_TRUE(kept.alive());
  EXPECT_FALSE(gone.alive());
  EXPECT_EQ(w.activeScene()->name(), "Overlay");
  EXPECT_FALSE(w.isSceneLoaded("Hub"));
}

TEST(Scenes, AsyncLoadCompletesWithinAFewFrames) {
  ft::World w(ft::WorldOptions{fixture(), nullptr, 0});
  w.loadSceneAsync("Overlay");
  // The limit of 10 makes a load that never completes fail the count below instead of hanging the
  // test.
  int frames = 0;
  while (!w.isSceneLoaded("Overlay") && frames < 10) w.step(1 / 60.f), ++frames;
  EXPECT_EQ(frames, ft::World::kAsyncLoadFrames + 1);
}

TEST(Scenes, UnknownSceneNameIsAnErrorNeverAPath) {
  ft::World w(ft::WorldOptions{fixture(), nullptr, 0});
  EXPECT_FALSE(w.loadScene("../../etc/passwd"));
  // The build list has two entries, so index 7 is out of range. Both refusals return false at
  // once, load nothing in the next step and leave one log line each.
  EXPECT_FALSE(w.loadScene(7));
  w.step(1 / 60.f);
  EXPECT_EQ(w.loadedScenes().size(), 0u);
  EXPECT_EQ(w.log().lines().size(), 2u);
}

// objects is the JSON text of a scene's object array, and message is the complete error text
// expected for it, compared exactly.
struct BadCase {
  const char* objects;
  const char* message;
};

class BadContent : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadContent, IsRefusedWithFileAndPath) {
  auto c = std::make_shared<ft::Content>();
  c->addTemplate("Crate", json::parse(R"({"name": "Crate"})"));
  // The third argument is the file name that validation puts at the front of its messages; no such
  // file is read.
  c->addScene("S", json::parse(GetParam().objects), "scenes/S.json");
  c->setBuildList({"S"});
  try {
    ft::Content::validate(c);
    // FAIL records a failure and returns, so content that wrongly passes validation cannot end up
    // looking like the expected ContentError.
    FAIL() << "accepted";
  } catch (const ft::ContentError& e) {
    EXPECT_EQ(std::string(e.what()), GetParam().message);
  }
}

// Each case holds a single mistake, so the message can only be about that one. The path in it
// counts from zero: /objects/0/components/0 is the first component of the first object. For
// "A/[0]" the object A exists but has no children, so the path fails at its last part.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadContent,
    ::testing::Values(
        BadCase{R"([{"name": "A", "components": [{"type": "Nope"}]}])",
                "scenes/S.json: /objects/0/components/0: unknown component type 'Nope'"},
        BadCase{R"([{"name": "A", "components": [{"type": "SceneHolder", "cuont": 1}]}])",
                "scenes/S.json: /objects/0/components/0/cuont: SceneHolder has no field 'cuont'"},
        BadCase{R"([{"name": "A", "components": [{"type": "SceneHolder", "count": "three"}]}])",
                "scenes/S.json: /objects/0/components/0/count: expected an integer"},
        BadCase{R"([{"name": "A", "components": [{"type": "SceneHolder", "target": "B/C"}]}])",
                "scenes/S.json: /objects/0/components/0/target: no object at path 'B/C'"},
        BadCase{R"([{"name": "A", "components": [{"type": "SceneHolder", "peer": "A/[0]"}]}, )"
                R"({"name": "B"}])",
                "scenes/S.json: /objects/0/components/0/peer: no object at path 'A/[0]'"},
        BadCase{
            R"([{"name": "A", "components": [{"type": "SceneHolder", "peer": "B"}]}, {"name": "B"}])",
            "scenes/S.json: /objects/0/components/0/peer: object 'B' has no SceneHolder"},
        BadCase{R"([{"template": "Crat"}])",
                "scenes/S.json: /objects/0/template: unknown template 'Crat'"},
        BadCase{R"([{"nmae": "A"}])", "scenes/S.json: /objects/0/nmae: unknown key of an object"},
        BadCase{
            R"([{"name": "A", "components": [{"type": "SceneHolder", "onPoke": [{"object": "A", )"
            R"("component": "SceneHolder", "call": "Poke"}]}]}])",
            "scenes/S.json: /objects/0/components/0/onPoke/0: SceneHolder.Poke expects 1 argument, "
            "got 0"}));

TEST(Content, MalformedJsonNamesTheLine) {
  auto dir = std::filesystem::temp_directory_path() / "fireteam_content_test";
  // The directory name is fixed, so remains of an interrupted run are cleared first.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "scenes");
  // The value missing after "name" is on the third line of this text, which is the line the
  // message must give. The temporary stream closes at the end of the statement, so the file is
  // complete before load reads it.
  std::ofstream(dir / "scenes/A.json") << "{\"scene\": \"A\",\n \"objects\": [\n  {\"name\": }\n]}";
  std::ofstream(dir / "build.json") << R"({"scenes": ["A"]})";
  try {
    ft::Content::load(dir);
    FAIL() << "accepted";
  } catch (const ft::ContentError& e) {
    std::string what = e.what();
    // Only this part of the message is checked; the whole text is printed if it is missing.
    EXPECT_NE(what.find("A.json: line 3"), std::string::npos) << what;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
