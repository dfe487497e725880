// The store carousel: stepping with wrap-around, prices of locked entries, purchases, the
// not-enough-coins dialog timing, and the content check on the carousel's shape.
#include "menus/car_selection.h"

#include <gtest/gtest.h>

#include "menus/menu_fixture.h"
#include "platform/engine/ui/text.h"

namespace {

using namespace menutest;

// Builds a store scene whose three counts can be set apart, so that the content tests can make
// them disagree. Entry i costs 100 * (i + 1), which makes entry 1 cost 200 and entry 3 cost 400.
// Only the first model and the first detail panel start active.
json carousel(int total, int models, int specs) {
  json players = json::array(), panels = json::array();
  for (int i = 0; i < models; ++i)
    players.push_back(
        {{"name", "Gun" + std::to_string(i)},
         {"active", i == 0},
         {"components", json::array({{{"type", "CarBuy"}, {"price", 100 * (i + 1)}}})}});
  for (int i = 0; i < specs; ++i)
    panels.push_back({{"name", "Detail" + std::to_string(i)}, {"active", i == 0}});
  return json::array({
      {{"name", "Store"},
       {"components", json::array({{{"type", "CarSelection"},
                                    {"Players", "Players"},
                                    {"CarsSpecs", "Specs"},
                                    {"TotalCars", total},
                                    {"CashAmount", "Cash"},
                                    {"RikshawPrice", "PricePanel/Price"},
                                    {"NotEnoughCashDailog", "Dialog"},
                                    {"backButton", "Back"},
                                    {"PrevCarButton", "Prev"},
                                    {"NextCarButton", "Next"}}})}},
      {{"name", "Players"}, {"children", players}},
      {{"name", "Specs"}, {"children", panels}},
      {{"name", "Cash"}, {"components", json::array({{{"type", "Text"}}})}},
      {{"name", "PricePanel"},
       {"active", false},
       {"children",
        json::array({{{"name", "Price"}, {"components", json::array({{{"type", "Text"}}})}}})}},
      {{"name", "Dialog"}, {"active", false}},
      {{"name", "Back"}, {"active", false}},
      {{"name", "Prev"}, {"active", false}},
      {{"name", "Next"}, {"active", false}},
  });
}

// The constructor only prepares the content; the scene opens when a test calls hub.open().
// Preferences that the store reads at its start must be set before that call, and store() may be
// used only after it, because the start is what fills instance.
struct CarSelectionTest : ::testing::Test {
  CarSelectionTest() : hub(menuContent(carousel(4, 4, 4))) {}
  game::CarSelection& store() { return *game::CarSelection::instance; }
  bool shown(const char* name) { return hub.object(name)->activeSelf(); }
  bool priceShown() { return hub.object("PricePanel")->activeSelf(); }
  std::string price() { return store().RikshawPrice->text; }

  Hub hub;
};

TEST_F(CarSelectionTest, StartPublishesRunsAtNormalSpeedAndUnlocksEntryZero) {
  // A stopped clock and an odd unlock value are put in place first, so the checks below pass only
  // if the start overwrites both.
  hub.world.time().timeScale = 0.0f;
  hub.prefs().setInt("UnlockR0", 7);
  hub.prefs().setInt("HighScore", 450);
  hub.open();
  EXPECT_EQ(game::CarSelection::instance.get(), hub.world.findObjectOfType<game::CarSelection>());
  EXPECT_FLOAT_EQ(hub.world.time().timeScale, 1.0f);
  EXPECT_EQ(hub.prefs().getInt("UnlockR0"), 1);
  EXPECT_EQ(store().CashAmount->text, "450");
  EXPECT_EQ(hub.world.log().count("Current car =0"), 1u);
  EXPECT_EQ(hub.device().screenSleepTimeout(), ft::DeviceService::kNeverSleep);
  // The start shows no entry of its own: the scene's first state stands.
  EXPECT_FALSE(priceShown());
}

TEST_F(CarSelectionTest, SteppingWrapsAroundBothWaysAndShowsOneEntryWithItsSpecs) {
  hub.open();
  // Stepping back from entry 0 wraps to the last one, 4 - 1 = 3, whose price is 100 * (3 + 1) =
  // 400.
  store().PreviousePlayer();
  EXPECT_EQ(store().CurrentCar, 3);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(shown(("Gun" + std::to_string(i)).c_str()), i == 3);
    EXPECT_EQ(shown(("Detail" + std::to_string(i)).c_str()), i == 3);
  }
  EXPECT_TRUE(priceShown());
  EXPECT_EQ(price(), "400");
  store().NextPlayer();
  EXPECT_EQ(store().CurrentCar, 0);
  EXPECT_TRUE(shown("Gun0"));
  EXPECT_FALSE(shown("Gun3"));
  // Entry 0 is unlocked by the start: no price.
  EXPECT_FALSE(priceShown());
  // Each step logs the bare index. The start has already logged "Current car =0", and a count of 1
  // shows that this longer line is not taken for "0".
  EXPECT_EQ(hub.world.log().count("0"), 1u);
  EXPECT_EQ(hub.world.log().count("3"), 1u);
}

TEST_F(CarSelectionTest, PurchaseWithBalanceEqualToThePriceSucceedsAndStaysBought) {
  // The balance equals the price exactly, so a comparison that asked for more than the price would
  // fail here. The purchase leaves 300 - 300 = 0.
  hub.prefs().setInt("HighScore", 300);
  hub.open();
  store().NextPlayer();
  store().NextPlayer();  // entry 2, price 300
  ASSERT_EQ(price(), "300");
  store().buyLogic();
  EXPECT_EQ(hub.prefs().getInt("HighScore"), 0);
  EXPECT_EQ(store().CashAmount->text, "0");
  EXPECT_EQ(hub.prefs().getInt("UnlockR2"), 1);
  EXPECT_FALSE(priceShown());
  EXPECT_FALSE(shown("Dialog"));
  // Stepping to entry 3 and back redraws entry 2 from the store. Its price stays hidden only if
  // the purchase was saved, while entry 3, still locked, shows its own.
  store().NextPlayer();
  EXPECT_TRUE(priceShown());
  store().PreviousePlayer();
  EXPECT_FALSE(priceShown());
  // Other flags untouched.
  EXPECT_FALSE(hub.prefs().hasKey("UnlockR1"));
  EXPECT_FALSE(hub.prefs().hasKey("UnlockR3"));
}

TEST_F(CarSelectionTest, NotEnoughCoinsOpensTheDialogForThreeSecondsOfGameTime) {
  // One coin short of 200. A refused purchase must leave both the balance and the unlock flag as
  // they were.
  hub.prefs().setInt("HighScore", 199);
  hub.open();
  store().NextPlayer();  // price 200
  store().buyLogic();
  EXPECT_EQ(hub.prefs().getInt("HighScore"), 199);
  EXPECT_FALSE(hub.prefs().hasKey("UnlockR1"));
  EXPECT_TRUE(shown("Dialog"));

  // With the clock stopped, ten seconds of frames do not bring the hide any closer, so the
  // dialog's delay runs on game time.
  hub.world.time().timeScale = 0.0f;
  hub.seconds(10.0f);
  EXPECT_TRUE(shown("Dialog"));
  hub.world.time().timeScale = 1.0f;
  // 2.9 s and then 0.2 s bracket the three-second delay. The log line marks the moment the hide
  // runs.
  hub.seconds(2.9f);
  EXPECT_TRUE(shown("Dialog"));
  EXPECT_EQ(hub.world.log().count("pichonn"), 0u);
  hub.seconds(0.2f);
  EXPECT_FALSE(shown("Dialog"));
  EXPECT_EQ(hub.world.log().count("pichonn"), 1u);
}

TEST_F(CarSelectionTest, ClosingAndFailingAgainLeavesTwoPendingHidesAndTheFirstHidesEarly) {
  // No coins are stored, so each purchase fails. The first failure at t=0 sets a hide for t=3, and
  // closing by hand at t=1 does not cancel it. The second failure at t=2 sets another for t=5. The
  // dialog is therefore gone at t=3.1, after about one second instead of three.
  hub.open();
  store().NextPlayer();
  store().buyLogic();
  hub.seconds(1.0f);
  store().CloseNotEnoughCashDailogs();
  EXPECT_FALSE(shown("Dialog"));
  hub.seconds(1.0f);
  store().buyLogic();  // reopened at t=2; the first pending hide is due at t=3
  EXPECT_TRUE(shown("Dialog"));
  hub.seconds(1.1f);
  EXPECT_FALSE(shown("Dialog"));
  hub.seconds(3.0f);
  // The close by hand and the two timed hides each log once, which makes three by t=6.1.
  EXPECT_EQ(hub.world.log().count("pichonn"), 3u);
}

TEST_F(CarSelectionTest, SelectionRewardBackButtonsAndSceneChanges) {
  hub.open();
  store().NextPlayer();
  store().SelectedLevel();
  EXPECT_EQ(hub.prefs().getInt("CurrentCar"), 1);
  EXPECT_EQ(hub.world.log().count("Current Truck is = 1"), 1u);
  // The reward adds 500 to an empty balance and updates the text in the same call, without waiting
  // for a frame.
  store().GiveVideoAddCoins();
  EXPECT_EQ(hub.prefs().getInt("HighScore"), 500);
  EXPECT_EQ(store().CashAmount->text, "500");
  store().CostomizationFunBack();
  EXPECT_TRUE(shown("Back") && shown("Prev") && shown("Next"));

  store().Back_MainMenu();  // not in the build list: logged, nothing loads
  hub.frames(3);
  EXPECT_EQ(hub.active(), "LevelSelection");
  store().Back();
  // The load runs in the background for a fixed number of frames; two more leave room for the
  // request and the switch.
  hub.frames(ft::World::kAsyncLoadFrames + 2);
  EXPECT_EQ(hub.active(), "LevelSelection");
  // store() dereferences instance without a check, so it must be set again once the scene has come
  // back.
  EXPECT_NE(game::CarSelection::instance.get(), nullptr);
}

// The first two cases break one count each. In the third the counts agree at zero, and an empty
// carousel is still refused.
TEST(CarSelectionContent, TotalCarsDifferingFromModelsOrSpecsIsRefused) {
  struct Case {
    int total, models, specs;
    const char* message;
  } cases[] = {{5, 4, 4, "TotalCars is 5 but Players 'Players' has 4 models"},
               {4, 4, 3, "TotalCars is 4 but CarsSpecs 'Specs' has 3 detail panels"},
               {0, 0, 0, "TotalCars is 0"}};
  for (auto c : cases) {
    auto content = menuContent(json::array(), carousel(c.total, c.models, c.specs));
    // Adds the scene together with a file path, so that the error can name the file as well as the
    // object.
    content->addScene("Other", carousel(c.total, c.models, c.specs), "scenes/Store.json");
    try {
      ft::Content::validate(content);
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << "accepted " << c.message;
    } catch (const ft::ContentError& e) {
      std::string what = e.what();
      EXPECT_NE(what.find(c.message), std::string::npos) << what;
      EXPECT_NE(what.find("scenes/Store.json: object 'Store'"), std::string::npos) << what;
    }
  }
}

// The same builder with equal counts passes, which shows that the refusals above come from the
// counts and not from the rest of the scene.
TEST(CarSelectionContent, AMatchingCarouselIsAccepted) {
  EXPECT_NO_THROW(ft::Content::validate(menuContent(json::array(), carousel(4, 4, 4))));
}

}  // namespace
