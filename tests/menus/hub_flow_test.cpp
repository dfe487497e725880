// The shipped menu scenes played through their buttons: boot, splash, the hub's panels, a
// level chosen on the grid, the store and the settings panel.
#include <gtest/gtest.h>

#include "ads/ads_controller.h"
#include "menus/car_selection.h"
#include "menus/level_selection.h"
#include "menus/menu_fixture.h"
#include "menus/settings.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/slider.h"
#include "platform/engine/ui/text.h"

namespace {

using namespace menutest;

// Loads the first scene of the build list and waits just over three seconds, which takes the
// splash to its end, so each test begins in the hub. The hub's start has already read the
// preferences by then; values a test sets are picked up by a later click or refresh.
struct ShippedHub : ::testing::Test {
  ShippedHub() : hub(ft::Content::loadAndValidate(FIRETEAM_CONTENT_DIR)) {
    hub.world.loadScene(0);
    hub.seconds(3.05f);
  }
  // Splits the path at the first slash: the first part must name an object without a parent, and
  // findChild resolves the rest from there. A path without a slash returns the root itself, and an
  // unknown root gives null.
  ft::GameObject* at(std::string_view path) {
    size_t slash = path.find('/');
    ft::GameObject* root = nullptr;
    for (auto* o : hub.world.allObjects())
      if (!o->parent() && o->name() == path.substr(0, slash)) root = o;
    if (!root || slash == std::string_view::npos) return root;
    return root->findChild(path.substr(slash + 1));
  }
  // A failed assertion here leaves only this helper, not the test that called it, so the test goes
  // on with its next line. The click must also be accepted, which a locked button refuses.
  void click(std::string_view path) {
    ft::GameObject* o = at(path);
    ASSERT_NE(o, nullptr) << path;
    ASSERT_TRUE(o->getComponent<ft::Button>()->click()) << path;
  }
  // Asks for the state in the hierarchy, so an object that is active itself counts as hidden while
  // a parent is inactive.
  bool visible(std::string_view path) { return at(path)->activeInHierarchy(); }
  Hub hub;
};

TEST_F(ShippedHub, BootShowsTheSplashThenTheHubWithAControllerThatSurvives) {
  EXPECT_EQ(hub.active(), "LevelSelection");
  ft::Handle<game::AdsController> ads = game::AdsController::current();
  ASSERT_TRUE(ads);
  EXPECT_TRUE(visible("Canvas/MainMenuPanel"));
  EXPECT_FALSE(visible("Canvas/LevelSelectionPanel"));
  EXPECT_EQ(hub.prefs().getInt("FirstTime"), 1);
  // The controller has outlived the change from splash to hub, and the hub has not added a second
  // one.
  EXPECT_EQ(hub.world.findObjectsOfType<game::AdsController>().size(), 1u);
}

TEST_F(ShippedHub, LevelButtonsPassTheirOwnIndexAndTheChosenMapLoads) {
  // The hub is already running, so this value takes effect when the map button below refreshes the
  // grid.
  hub.prefs().setInt("NLockLevelsM3", 9);
  click("Canvas/MainMenuPanel/PlayButton");
  EXPECT_TRUE(visible("Canvas/LevelSelectionPanel"));
  EXPECT_TRUE(visible("Canvas/PlayGamePanel"));
  click("Canvas/LevelSelectionPanel/MapButtons/Map3Button");
  EXPECT_TRUE(visible("Canvas/LevelSelectionPanel/MapButtons/Map3Button/Highlight"));
  // Buttons are named from 1 but indexed from 0: button 8 is labelled "3-8" and stores level 7.
  // With 9 as the highest unlocked index, button 10 is the last open one and button 11, index 10,
  // is locked.
  EXPECT_EQ(at("Canvas/LevelSelectionPanel/Levels/8/Label")->getComponent<ft::Text>()->text, "3-8");
  // Locked buttons ignore taps.
  EXPECT_FALSE(at("Canvas/LevelSelectionPanel/Levels/11")->getComponent<ft::Button>()->click());
  click("Canvas/LevelSelectionPanel/Levels/8");
  EXPECT_EQ(hub.prefs().getInt("NCurrentLevelM3"), 7);
  EXPECT_TRUE(visible("Canvas/Loading"));
  // The bar and the scene change take 202 frames after the tap, so 203 leave one to spare.
  hub.frames(203);
  EXPECT_EQ(hub.active(), "Map3");
  EXPECT_TRUE(game::AdsController::current());
}

TEST_F(ShippedHub, TeamButtonAndPlayButtonPlayTheHighestUnlockedTeamLevel) {
  hub.prefs().setInt("TLockLevelsM1", 2);
  click("Canvas/MainMenuPanel/PlayButton");
  click("Canvas/LevelSelectionPanel/GameTypes/TeamFrame/TeamButton");
  EXPECT_TRUE(
      at("Canvas/LevelSelectionPanel/GameTypes/TeamFrame")->getComponent<ft::Image>()->enabled());
  EXPECT_FALSE(
      at("Canvas/LevelSelectionPanel/GameTypes/NormalFrame")->getComponent<ft::Image>()->enabled());
  // The play button picks no level of its own; it takes the highest unlocked one, index 2, for the
  // game type just chosen.
  click("Canvas/PlayGamePanel/PlayButton");
  EXPECT_EQ(hub.prefs().getInt("TCurrentLevelM1"), 2);
  hub.frames(203);
  EXPECT_EQ(hub.active(), "Map1");
}

TEST_F(ShippedHub, StoreBuysWithCoinsAndItsDialogCloses) {
  hub.prefs().setInt("HighScore", 1200);
  click("Canvas/MainMenuPanel/StoreButton");
  // A frame has to pass after the panel first opens, so that the store's start has run before
  // instance is used below.
  hub.frames(1);
  EXPECT_TRUE(visible("Canvas/GunSelectionPanel"));
  EXPECT_TRUE(visible("GunsModel"));
  auto& store = *game::CarSelection::instance;
  EXPECT_EQ(store.TotalCars, 12);
  click("Canvas/GunSelectionPanel/NextButton");
  EXPECT_TRUE(visible("GunsModel/Players/Revolver"));
  EXPECT_TRUE(visible("Canvas/GunSelectionPanel/Specs/Spec1"));
  // The first locked entry costs 1000, so buying it leaves 1200 - 1000 = 200, too little for the
  // next one.
  EXPECT_EQ(store.RikshawPrice->text, "1000");
  click("Canvas/GunSelectionPanel/PricePanel/BuyButton");
  EXPECT_EQ(hub.prefs().getInt("HighScore"), 200);
  EXPECT_EQ(hub.prefs().getInt("UnlockR1"), 1);
  EXPECT_FALSE(visible("Canvas/GunSelectionPanel/PricePanel"));
  click("Canvas/GunSelectionPanel/NextButton");
  click("Canvas/GunSelectionPanel/PricePanel/BuyButton");
  EXPECT_TRUE(visible("Canvas/GunSelectionPanel/NotEnoughCash"));
  // Closes the dialog by its button at once, without waiting for the timed hide.
  click("Canvas/GunSelectionPanel/NotEnoughCash/CloseButton");
  EXPECT_FALSE(visible("Canvas/GunSelectionPanel/NotEnoughCash"));

  // The store's watch-video button pays through the carousel.
  hub.frames(1);
  click("Canvas/GunSelectionPanel/WatchVideoButton");
  // 200 left from the purchase and 500 for the video make 700.
  EXPECT_EQ(hub.prefs().getInt("HighScore"), 700);

  click("Canvas/GunSelectionPanel/PlayButton");
  EXPECT_FALSE(visible("Canvas/GunSelectionPanel"));
  EXPECT_FALSE(visible("GunsModel"));
  EXPECT_TRUE(visible("Canvas/LevelSelectionPanel"));
}

TEST_F(ShippedHub, SettingsOverTheStoreHideItsModelsAndTheirTogglesStoreAtOnce) {
  click("Canvas/MainMenuPanel/StoreButton");
  hub.frames(1);
  click("Canvas/GunSelectionPanel/SettingsButton");
  hub.frames(1);
  EXPECT_TRUE(visible("Canvas/SettingsPanel"));
  // The gun models stand outside the canvas, so opening a panel over the store does not cover
  // them; they have to be switched off and brought back on closing.
  EXPECT_FALSE(visible("GunsModel"));
  auto* settings = at("Canvas/SettingsPanel")->getComponent<game::Settings>();
  // 1.5 is the value that the first run stored, so the slider was filled from the preferences.
  EXPECT_FLOAT_EQ(settings->SensitivitySlider->value(), 1.5f);
  click("Canvas/SettingsPanel/AutoAimButton");
  // No frame runs between the click and this check: the toggle is stored in the click itself, not
  // when the panel closes.
  EXPECT_EQ(hub.prefs().getInt("AutoAim"), 1);
  EXPECT_EQ(at("Canvas/SettingsPanel/AutoAimButton")->getComponent<ft::Image>()->sprite.name,
            "toggle_on");
  click("Canvas/SettingsPanel/AutoAssistButton");
  EXPECT_EQ(hub.prefs().getInt("AutoAssist"), 1);
  at("Canvas/SettingsPanel/SensitivitySlider")->getComponent<ft::Slider>()->setValue(2.25f);
  EXPECT_FLOAT_EQ(hub.prefs().getFloat("Sensitivity"), 2.25f);
  click("Canvas/SettingsPanel/MoreGamesButton");
  EXPECT_EQ(hub.device().openedURLs().size(), 1u);
  click("Canvas/SettingsPanel/CloseButton");
  EXPECT_FALSE(visible("Canvas/SettingsPanel"));
  EXPECT_TRUE(visible("GunsModel"));
}

TEST_F(ShippedHub, FreeCoinsAndShareButtonsOfTheMainMenu) {
  click("Canvas/MainMenuPanel/FreeCoinsButton");
  EXPECT_EQ(hub.prefs().getInt("HighScore"), 500);
  // The coins are stored at once, but the top bar copies them only on the next frame.
  hub.frames(1);
  EXPECT_EQ(at("Canvas/TopBar/Coins")->getComponent<ft::Text>()->text, "500");
  click("Canvas/MainMenuPanel/ShareButton");
  ASSERT_EQ(hub.device().shares().size(), 1u);
  EXPECT_FALSE(hub.device().shares()[0].text.empty());
}

TEST_F(ShippedHub, EverySmallSceneHasAWayBackToTheHub) {
  for (const char* scene : {"ModeSelect", "CityMap", "Tutorial", "MainMenu"}) {
    // Stops the clock before each scene, so the check below passes only if that scene sets normal
    // speed itself.
    hub.world.time().timeScale = 0.0f;
    hub.open(scene);
    EXPECT_EQ(hub.active(), scene);
    EXPECT_FLOAT_EQ(hub.world.time().timeScale, 1.0f) << scene;
    click("BackButton");
    hub.frames(1);
    EXPECT_EQ(hub.active(), "LevelSelection") << scene;
  }
  hub.open("ModeSelect");
  click("ModeButton");
  hub.frames(1);
  // Index 2 of the build list is ModeSelect, so this button leads to the very scene it stands in.
  EXPECT_EQ(hub.world.activeScene()->buildIndex(), 2);
}

}  // namespace
