// The menu hub's panel switching, each operation under each visibility condition.
#include "menus/scene_handler.h"

#include <gtest/gtest.h>

#include "menus/menu_fixture.h"

namespace {

using namespace menutest;

// Only Main starts visible. Models is a root object outside Canvas, so switching Canvas off leaves
// it unaffected, and the handler has to switch it separately from the store panel.
json panels() {
  return json::array({
      {{"name", "Handler"},
       {"components", json::array({{{"type", "SceneHandler"},
                                    {"MainMneu", "Canvas/Main"},
                                    {"LevelSeleciton", "Canvas/Levels"},
                                    {"GunSelection", "Canvas/Store"},
                                    {"GunsModel", "Models"},
                                    {"PlayGame", "Canvas/Play"}}})}},
      {{"name", "Canvas"},
       {"children", json::array({{{"name", "Main"}},
                                 {{"name", "Levels"}, {"active", false}},
                                 {{"name", "Store"}, {"active", false}},
                                 {{"name", "Play"}, {"active", false}}})}},
      {{"name", "Models"}, {"active", false}},
  });
}

struct Panels : ::testing::Test {
  // The panels go into the plain "Other" scene and the hub scene stays empty, so no
  // level-selection component runs beside the handler.
  Panels() : hub(menuContent(json::array(), panels())) { hub.open("Other"); }
  game::SceneHandler& handler() { return *hub.world.findObjectOfType<game::SceneHandler>(); }
  // Active flags of Main, Levels, Store, Models, Play.
  std::string state() {
    // Reads each object's own flag rather than its effective visibility, so the string stays the
    // same when a parent is hidden.
    std::string s;
    for (const char* n : {"Main", "Levels", "Store", "Models", "Play"})
      s += hub.object(n)->activeSelf() ? '1' : '0';
    return s;
  }
  // The inverse of `state`, with the same name order in both; change them together. The string
  // needs at least five characters, and any character other than '1' switches its panel off.
  void set(const std::string& s) {
    const char* names[] = {"Main", "Levels", "Store", "Models", "Play"};
    for (int i = 0; i < 5; ++i) hub.object(names[i])->setActive(s[static_cast<size_t>(i)] == '1');
  }
  Hub hub;
};

// Each row reads as flags before, operation, flags after. For example, "10110" has Main, Store and
// Models on; `Levelselection` must turn those off and turn Levels and Play on, giving "01001".
// Rows where both strings match prove that an operation does nothing without its condition.
TEST_F(Panels, EveryOperationSetsThePanelsOfItsRow) {
  struct Case {
    const char* before;
    void (game::SceneHandler::*op)();
    const char* after;
  } cases[] = {
      {"01111", &game::SceneHandler::HomeBtn, "10000"},
      {"10110", &game::SceneHandler::Levelselection, "01001"},
      {"10000", &game::SceneHandler::StoreBtn, "00110"},
      {"01001", &game::SceneHandler::StoreBtn, "00110"},
      {"00001", &game::SceneHandler::StoreBtn, "00001"},  // only the play panel: nothing
      {"00000", &game::SceneHandler::StoreBtn, "00000"},
      {"10000", &game::SceneHandler::PlayBtn, "01001"},
      {"01000", &game::SceneHandler::PlayBtn, "00001"},
      {"00110", &game::SceneHandler::PlayBtn, "01001"},  // from the store
      {"00011", &game::SceneHandler::PlayBtn, "00011"},  // none visible: nothing
      {"00110", &game::SceneHandler::SettingsOn, "00100"},
      {"10010", &game::SceneHandler::SettingsOn, "10010"},  // main menu, not the store
      {"00100", &game::SceneHandler::SettingsOFF, "00110"},
      {"10000", &game::SceneHandler::SettingsOFF, "10000"},
  };
  // All five flags are set anew for each row, so the rows share one scene without depending on
  // their order.
  for (auto& c : cases) {
    set(c.before);
    (handler().*c.op)();
    EXPECT_EQ(state(), c.after) << "from " << c.before;
  }
}

TEST_F(Panels, VisibleMeansActiveWithItsParents) {
  set("10000");
  // Main keeps its own flag but is no longer visible, because its parent is off. Both buttons must
  // then find no visible panel and change nothing; a check of the own flag alone would have
  // produced "00110" or "01001".
  hub.object("Canvas")->setActive(false);
  handler().StoreBtn();
  handler().PlayBtn();
  EXPECT_EQ(state(), "10000");
}

TEST(PanelsStart, SceneStartRestoresNormalGameSpeed) {
  Hub hub(menuContent(json::array(), panels()));
  // The clock is stopped before the scene loads, as after leaving a paused game, so the 1 read at
  // the end can only have been set during the load and first step.
  hub.world.time().timeScale = 0.0f;
  hub.open("Other");
  EXPECT_FLOAT_EQ(hub.world.time().timeScale, 1.0f);
}

}  // namespace
