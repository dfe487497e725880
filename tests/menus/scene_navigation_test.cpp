// The scene chain's small components: the splash timer, the map scene's level loader,
// the self-hiding notice and the mode chooser's two buttons.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "menus/load_game_manager.h"
#include "menus/modee.h"
#include "menus/setactivefalse.h"
#include "menus/splash.h"
#include "platform/engine/content/content.h"
#include "platform/engine/core/world.h"

namespace {

using nlohmann::json;

constexpr float kDt = 1.0f / 60.0f;

// A smaller content than the menu fixture's, with one scene for each component under test. Each
// scene holds only the objects that its component needs.
std::shared_ptr<ft::Content> chain() {
  auto c = std::make_shared<ft::Content>();
  c->addScene("Splash", json::parse(R"([{"name": "Timer", "components": [{"type": "splash"}]}])"));
  c->addScene("LevelSelection", json::parse(R"([{"name": "Hub"}])"));
  c->addScene("ModeSelect",
              json::parse(R"([{"name": "Chooser", "components": [{"type": "modee"}]}])"));
  c->addScene("Map3", json::parse(R"([
      {"name": "Loader", "components": [{"type": "LoadGameManager", "Envoirment": "Environment"}]},
      {"name": "Environment", "active": false}])"));
  c->addScene("GamePlay", json::parse(R"([{"name": "Level"}])"));
  c->addScene("Notice", json::parse(R"([
      {"name": "Toast", "components": [{"type": "setactivefalse", "_Time": 2.0}]}])"));
  // Positions count from zero and the tests rely on them: `loadScene(0)` is Splash, and the
  // chooser's targets 1 and 2 are LevelSelection and ModeSelect.
  c->setBuildList({"Splash", "LevelSelection", "ModeSelect", "Map3", "GamePlay", "Notice"});
  return c;
}

struct Chain : ::testing::Test {
  ft::World world{ft::WorldOptions{chain(), nullptr, 0}};
  // Counts unscaled step time, so it keeps stepping for the full duration even when the time scale
  // is zero.
  void runSeconds(float s) {
    for (float t = 0; t < s; t += kDt) world.step(kDt);
  }
  std::string active() const { return world.activeScene() ? world.activeScene()->name() : ""; }
};

TEST_F(Chain, SplashReplacesItselfWithTheHubAfterThreeSecondsOfGameTime) {
  world.loadScene(0);
  // The two runs bracket the three-second limit, at about 2.95 and 3.05 seconds, leaving a few
  // frames of margin on both sides for rounding in the summed steps.
  runSeconds(2.95f);
  EXPECT_EQ(active(), "Splash");
  runSeconds(0.1f);
  EXPECT_EQ(active(), "LevelSelection");
  EXPECT_FALSE(world.isSceneLoaded("Splash"));
}

TEST_F(Chain, SplashWaitsWhileTheGameClockIsStopped) {
  world.loadScene(0);
  // One step lets the splash start before the clock stops, so the test covers a timer that is
  // already running.
  world.step(kDt);
  world.time().timeScale = 0.0f;
  runSeconds(5.0f);
  EXPECT_EQ(active(), "Splash");
  world.time().timeScale = 1.0f;
  // Slightly more than the full three seconds, so the result doesn't depend on how much the first
  // step counted.
  runSeconds(3.1f);
  EXPECT_EQ(active(), "LevelSelection");
}

TEST_F(Chain, MapSceneShowsItsEnvironmentAtOnceAndAddsGamePlayHalfASecondLater) {
  world.loadScene("Map3");
  world.step(kDt);
  // The environment is inactive in the scene data, so finding it active after one step shows that
  // the loader switched it on.
  ft::GameObject* env = nullptr;
  for (auto* o : world.allObjects())
    if (o->name() == "Environment") env = o;
  ASSERT_NE(env, nullptr);
  EXPECT_TRUE(env->activeInHierarchy());
  // With the first step this makes about 0.47 seconds, still under the half second; the next run
  // brings it to about 0.57.
  runSeconds(0.45f);
  EXPECT_FALSE(world.isSceneLoaded("GamePlay"));
  runSeconds(0.1f);
  EXPECT_TRUE(world.isSceneLoaded("GamePlay"));
  EXPECT_TRUE(world.isSceneLoaded("Map3"));
  // The level is added beside the map and the map stays the active scene. The restart below
  // depends on this, since it reloads whatever scene is active.
  EXPECT_EQ(active(), "Map3");

  // A restart reloads the active map scene, which adds the level again.
  world.loadScene(world.activeScene()->buildIndex());
  world.step(kDt);
  // Loading the map again also removed the added level, so its later return proves that the
  // loader's delay ran afresh.
  EXPECT_FALSE(world.isSceneLoaded("GamePlay"));
  runSeconds(0.55f);
  EXPECT_TRUE(world.isSceneLoaded("GamePlay"));
  EXPECT_EQ(active(), "Map3");
}

TEST_F(Chain, ModeChooserLoadsBuildPositionsOneAndTwo) {
  world.loadScene("ModeSelect");
  world.step(kDt);
  auto* chooser = world.findObjectOfType<game::modee>();
  ASSERT_NE(chooser, nullptr);
  chooser->Itly();
  world.step(kDt);
  EXPECT_EQ(active(), "LevelSelection");

  world.loadScene("ModeSelect");
  world.step(kDt);
  // The chooser is looked up again because the first one went away with its scene; the old pointer
  // must not be used after the load.
  world.findObjectOfType<game::modee>()->MAx();
  world.step(kDt);
  EXPECT_EQ(active(), "ModeSelect");
  // Position 2 is the chooser's own scene in this build list, so the index is checked along with
  // the name.
  EXPECT_EQ(world.activeScene()->buildIndex(), 2);
}

TEST_F(Chain, NoticeHidesItselfAfterItsTimeOnEveryActivationButNotWhileStopped) {
  world.loadScene("Notice");
  world.step(kDt);
  ft::GameObject* toast = world.find("Toast");
  ASSERT_NE(toast, nullptr);
  runSeconds(1.9f);
  EXPECT_TRUE(toast->activeInHierarchy());
  runSeconds(0.2f);
  EXPECT_FALSE(toast->activeSelf());

  // Activating the object again must restart its timer from the full two seconds. The four seconds
  // with the clock stopped don't count, and the notice goes only after a further 2.1 seconds of
  // running time.
  toast->setActive(true);
  world.time().timeScale = 0.0f;
  runSeconds(4.0f);
  EXPECT_TRUE(toast->activeSelf());
  world.time().timeScale = 1.0f;
  runSeconds(2.1f);
  EXPECT_FALSE(toast->activeSelf());
}

}  // namespace
