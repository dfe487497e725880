// Level selection: first-run seeding, the level grid (clamping, write-back, pictures), the
// play and level buttons writing the right key and loading the map, and the loading bar's
// exact pace.
#include "menus/level_selection.h"

#include <gtest/gtest.h>

#include "menus/menu_fixture.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/text.h"

namespace {

using namespace menutest;

// Builds the screen with a grid of the given size but leaves it closed, so a test can set
// preferences before the start reads them. The helpers look objects up on each call and need an
// open scene. In each level button, child 0 is the label and child 1 the marker.
struct LevelSelectionTest : ::testing::Test {
  explicit LevelSelectionTest(int buttons = 20)
      : hub(menuContent(levelSelectionObjects(buttons))) {}

  game::LevelSelection& screen() { return *hub.world.findObjectOfType<game::LevelSelection>(true); }
  ft::GameObject& button(int i) { return *screen().Levels->child(static_cast<size_t>(i)); }
  bool unlocked(int i) { return button(i).getComponent<ft::Button>()->interactable; }
  std::string picture(int i) { return button(i).getComponent<ft::Image>()->sprite.name; }
  bool marked(int i) { return button(i).child(1)->activeSelf(); }
  // Counts over a fixed twenty buttons, so it fits the default grid only. Together with marked(i)
  // a result of 1 proves that no other button carries the marker.
  int markers() {
    int n = 0;
    for (int i = 0; i < 20; ++i) n += marked(i);
    return n;
  }

  Hub hub;
};

TEST_F(LevelSelectionTest, FirstRunSeedsTheStoreAndUnlocksOnlyTheFirstLevel) {
  hub.open();
  auto& prefs = hub.prefs();
  EXPECT_EQ(prefs.getInt("grenade_ammo"), 2);
  EXPECT_EQ(prefs.getInt("medkits"), 2);
  EXPECT_FLOAT_EQ(prefs.getFloat("Sensitivity"), 1.5f);
  EXPECT_EQ(prefs.getInt("FirstTime"), 1);
  EXPECT_EQ(game::LevelSelection::instane.get(), &screen());

  EXPECT_TRUE(screen().Levels->activeInHierarchy());
  EXPECT_TRUE(unlocked(0));
  EXPECT_EQ(picture(0), "open_normal");
  EXPECT_TRUE(marked(0));
  EXPECT_EQ(markers(), 1);
  for (int i = 1; i < 20; ++i) {
    EXPECT_FALSE(unlocked(i)) << i;
    EXPECT_EQ(picture(i), "locked") << i;
  }
  // The label joins the map number and the level number, both counted from 1, so index 6 on the
  // first map reads "1-7".
  EXPECT_EQ(button(6).child(0)->getComponent<ft::Text>()->text, "1-7");
  EXPECT_TRUE(hub.object("Map1")->child(1)->activeSelf());
  EXPECT_FALSE(hub.object("Map2")->child(1)->activeSelf());
  EXPECT_TRUE(hub.object("NormalFrame")->getComponent<ft::Image>()->enabled());
  EXPECT_FALSE(hub.object("TeamFrame")->getComponent<ft::Image>()->enabled());
  // The banner is hidden when the screen starts.
  EXPECT_GE(hub.ads("banner-hidden"), 1u);
}

TEST_F(LevelSelectionTest, LaterStartsSeedNothing) {
  // FirstTime is the switch for seeding. With it set, the stored 7 medkits survive and the unset
  // keys read as zero, where a first run would have written 2 and 1.5.
  hub.prefs().setInt("FirstTime", 1);
  hub.prefs().setInt("medkits", 7);
  hub.open();
  EXPECT_EQ(hub.prefs().getInt("medkits"), 7);
  EXPECT_EQ(hub.prefs().getInt("grenade_ammo"), 0);
  EXPECT_FLOAT_EQ(hub.prefs().getFloat("Sensitivity"), 0.0f);
}

// The highest index in a grid of twenty is 19, so 20 and 500 come back as 19 and -4 comes back as
// 0. Values in range, 7 and 19, stay as they are. The corrected number is also stored, so the
// preference and the grid agree afterwards.
TEST_F(LevelSelectionTest, StoredHighestUnlockedIsClampedToTheGridAndWrittenBack) {
  struct Case {
    int stored, unlockLevels, writtenBack;
  } cases[] = {{20, 19, 19}, {500, 19, 19}, {19, 19, 19}, {7, 7, 7}, {-4, 0, 0}};
  for (auto c : cases) {
    // The clamping happens while the screen starts, so each case needs its own hub with the value
    // stored before opening. The fixture's hub stays closed here.
    Hub h(menuContent(levelSelectionObjects(20)));
    // Maps are stored from 0 while the keys count from 1, so map 1 uses the keys that end in M2.
    h.prefs().setInt("CurrentMap", 1);
    h.prefs().setInt("NLockLevelsM2", c.stored);
    h.open();
    auto* s = h.world.findObjectOfType<game::LevelSelection>();
    EXPECT_EQ(s->unlockLevels, c.unlockLevels) << c.stored;
    EXPECT_EQ(h.prefs().getInt("NLockLevelsM2"), c.writtenBack) << c.stored;
    auto* grid = s->Levels.get();
    for (int i = 0; i < 20; ++i) {
      auto* b = grid->child(static_cast<size_t>(i));
      // The highest unlocked index is itself playable, hence i <= unlockLevels, and it is the one
      // button that carries the marker.
      EXPECT_EQ(b->getComponent<ft::Button>()->interactable, i <= c.unlockLevels)
          << c.stored << " " << i;
      EXPECT_EQ(b->child(1)->activeSelf(), i == c.unlockLevels) << c.stored << " " << i;
    }
    // Other maps' keys stay untouched.
    EXPECT_FALSE(h.prefs().hasKey("NLockLevelsM1"));
    EXPECT_FALSE(h.prefs().hasKey("NLockLevelsM3"));
  }
}

TEST_F(LevelSelectionTest, TeamDeathMatchShowsTeamPicturesOnUnlockedButtonsOnly) {
  hub.prefs().setInt("TLockLevelsM1", 3);
  hub.open();
  screen().GameTypeSelection(1);
  EXPECT_EQ(hub.prefs().getInt("CurrentGame"), 1);
  // The game type changes the picture of open buttons only; the locked picture is shared by both
  // types.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(picture(i), i <= 3 ? "open_team" : "locked") << i;
  EXPECT_TRUE(marked(3));
  EXPECT_EQ(markers(), 1);
  EXPECT_FALSE(hub.object("NormalFrame")->getComponent<ft::Image>()->enabled());
  EXPECT_TRUE(hub.object("TeamFrame")->getComponent<ft::Image>()->enabled());
}

TEST_F(LevelSelectionTest, PlayOnTeamDeathMatchMapThreeWritesOnlyItsKeyAndLoadsMap3) {
  hub.prefs().setInt("CurrentGame", 1);
  hub.prefs().setInt("CurrentMap", 2);
  hub.prefs().setInt("TLockLevelsM3", 5);
  hub.open();
  // Opening the screen leaves ad records and log lines of its own. Clearing them makes the exact
  // counts below refer to the play button alone.
  hub.world.service<ft::AdSdk>().clearRecord();
  hub.world.log().clear();
  screen().PlayGameBtn();
  // The play button copies the highest unlocked index, 5, into the current level key of this game
  // type and map. The loop below covers the other five combinations of type and map.
  EXPECT_EQ(hub.prefs().getInt("TCurrentLevelM3"), 5);
  for (const char* k : {"TCurrentLevelM1", "TCurrentLevelM2", "NCurrentLevelM1", "NCurrentLevelM2",
                        "NCurrentLevelM3"})
    EXPECT_FALSE(hub.prefs().hasKey(k)) << k;
  EXPECT_EQ(screen().LoadLevelName, "Map3");
  EXPECT_EQ(hub.world.log().count("Load LEvel TDM"), 1u);
  EXPECT_EQ(hub.world.log().count("Mode3"), 1u);
  EXPECT_TRUE(screen().Loading->activeSelf());
  EXPECT_EQ(hub.ads("interstitial-shown"), 1u);
  EXPECT_EQ(hub.ads("native-shown"), 1u);
  hub.frames(205);
  EXPECT_EQ(hub.active(), "Map3");
  EXPECT_FALSE(hub.world.isSceneLoaded("LevelSelection"));
  EXPECT_GE(hub.ads("native-hidden"), 1u);
}

TEST_F(LevelSelectionTest, MapSelectionOnTeamDeathMatchLogsNoModeLine) {
  hub.open();
  screen().GameTypeSelection(1);
  hub.world.log().clear();
  screen().MapSelection(1);
  // The map has changed, but team games do not log the line. Switching back to type 0 keeps the
  // map at index 1, and the refresh then logs "Mode2".
  EXPECT_EQ(hub.world.log().count("Mode2"), 0u);
  screen().GameTypeSelection(0);
  EXPECT_EQ(hub.world.log().count("Mode2"), 1u);
}

TEST_F(LevelSelectionTest, TappedLevelIsStoredMarkedAndItsMapLoadsAfterTheBar) {
  hub.prefs().setInt("NLockLevelsM2", 6);
  hub.open();
  screen().MapSelection(1);
  // Level 4 lies below the highest unlocked level, 6, so the marker has to move from button 6 to
  // button 4 and not appear on both.
  screen().CurrentLevel(4);
  EXPECT_EQ(hub.prefs().getInt("NCurrentLevelM2"), 4);
  EXPECT_TRUE(marked(4));
  EXPECT_EQ(markers(), 1);
  EXPECT_EQ(screen().LoadLevelName, "Map2");
  // 100 frames leave the bar about half full, and 105 more go past the 202 that it needs.
  hub.frames(100);
  EXPECT_EQ(hub.active(), "LevelSelection");
  hub.frames(105);
  EXPECT_EQ(hub.active(), "Map2");
}

// The bar advances by 0.005 a step, one step per frame, so its length is a number of frames and
// not of seconds. The sum of 200 rounded additions stays just below 1, which is why one more is
// needed. Counted from the call, the map becomes active after 202 frames.
TEST_F(LevelSelectionTest, BarTakes201AdditionsAndRequestsTheLoadOnThe202ndStep) {
  hub.open();
  screen().LoadLevelName = "Map1";
  screen().FakeLoading();  // step 1 runs inside the call
  ft::Image& bar = *screen().LoadingFill;
  EXPECT_FLOAT_EQ(bar.fillAmount(), 0.005f);
  hub.frames(199);  // steps 2..200: 200 additions fall just short of 1
  EXPECT_LT(bar.fillAmount(), 1.0f);
  hub.frames(1);  // step 201: the 201st addition is capped at 1
  EXPECT_EQ(bar.fillAmount(), 1.0f);
  hub.frames(1);  // step 202 requests the load; the next frame carries it out
  EXPECT_EQ(hub.active(), "LevelSelection");
  hub.frames(1);
  EXPECT_EQ(hub.active(), "Map1");
}

// Each call starts a routine of its own, and both add to the same bar. The two calls make 2
// additions and the next 100 frames make 200 more, enough for the 201 that fill it. The map is
// then active two frames later, about half the usual wait.
TEST_F(LevelSelectionTest, TwoLoadingRoutinesFillTheBarTwiceAsFast) {
  hub.open();
  screen().LoadLevelName = "Map1";
  screen().FakeLoading();
  screen().FakeLoading();
  hub.frames(100);
  EXPECT_EQ(screen().LoadingFill->fillAmount(), 1.0f);
  hub.frames(2);
  EXPECT_EQ(hub.active(), "Map1");
}

TEST_F(LevelSelectionTest, OfflineShowsTheNoticeInsteadOfTheNativeBannerAndStillLoads) {
  hub.open();
  // Set after opening, so the connection is looked up when the level is tapped and not remembered
  // from the start.
  hub.device().setReachability(ft::NetworkReachability::NotReachable);
  hub.world.service<ft::AdSdk>().clearRecord();
  screen().CurrentLevel(0);
  EXPECT_TRUE(screen().Loading->child(0)->activeSelf());
  EXPECT_EQ(hub.ads("native-shown"), 0u);
  hub.frames(205);
  EXPECT_EQ(hub.active(), "Map1");
  // No native banner was shown, so the scene change must not hide one either.
  EXPECT_EQ(hub.ads("native-hidden"), 0u);
}

TEST_F(LevelSelectionTest, UnknownGameTypeWritesNoKeyLoadsNothingButStillAsksForAnInterstitial) {
  hub.prefs().setInt("CurrentGame", 5);
  hub.open();
  hub.world.service<ft::AdSdk>().clearRecord();
  screen().CurrentLevel(2);
  screen().PlayGameBtn();
  for (const char* k : {"NCurrentLevelM1", "TCurrentLevelM1", "NLockLevelsM1", "TLockLevelsM1"})
    EXPECT_FALSE(hub.prefs().hasKey(k)) << k;
  EXPECT_FALSE(screen().Loading->activeSelf());
  // Both calls ask for an interstitial, and each ask may be recorded as shown or as requested, so
  // the two counts are added.
  EXPECT_EQ(hub.ads("interstitial-shown") + hub.ads("interstitial-requested"), 2u);
  EXPECT_TRUE(screen().Levels->activeInHierarchy());  // the grid still refreshed
  // More frames than a full bar needs, which shows that no loading routine was started in the
  // background.
  hub.frames(210);
  EXPECT_EQ(hub.active(), "LevelSelection");
  EXPECT_GE(hub.world.log().count("game type index 5 is outside 0..1; none is highlighted"), 1u);
}

TEST_F(LevelSelectionTest, StoredTypeOrMapWithoutAButtonLightsNoHighlight) {
  // Type 5 and map 7 lie beyond the two types and three maps on screen. The start must get past
  // them without indexing a button that is not there.
  hub.prefs().setInt("CurrentGame", 5);
  hub.prefs().setInt("CurrentMap", 7);
  hub.open();
  for (const char* frame : {"Types/NormalFrame", "Types/TeamFrame"})
    EXPECT_FALSE(hub.world.find(frame)->getComponent<ft::Image>()->enabled()) << frame;
  for (const char* map : {"Maps/Map1", "Maps/Map2", "Maps/Map3"})
    EXPECT_FALSE(hub.world.find(map)->child(1)->activeSelf()) << map;
  // Choosing a valid map afterwards lights its highlight as usual, so the bad stored value leaves
  // nothing stuck.
  screen().MapSelection(1);
  EXPECT_TRUE(hub.world.find("Maps/Map2")->child(1)->activeSelf());
  EXPECT_FALSE(hub.world.find("Maps/Map1")->child(1)->activeSelf());
}

TEST_F(LevelSelectionTest, DisplaysShowTheStoreEveryFrameAndAVideoPays500) {
  hub.open();
  // Written straight to the store after opening, so the texts can show it only by reading the
  // preferences again on the next frame.
  hub.prefs().setInt("HighScore", 1200);
  hub.prefs().setInt("medkits", 9);
  hub.frames(1);
  EXPECT_EQ(screen().CashAmount->text, "1200");
  EXPECT_EQ(screen().medkits->text, "9");
  screen().GiveVideoAddCoins();
  EXPECT_EQ(hub.prefs().getInt("HighScore"), 1700);
  EXPECT_EQ(screen().CashAmount->text, "1700");
  // This balance is 47 below the largest 32-bit integer, so adding 500 would overflow. The reward
  // stops at 2147483647 instead of wrapping to a negative balance.
  hub.prefs().setInt("HighScore", 2147483600);
  screen().GiveVideoAddCoins();
  EXPECT_EQ(hub.prefs().getInt("HighScore"), 2147483647);
}

TEST_F(LevelSelectionTest, LoadLevelLoadsGamePlayAlone) {
  hub.open();
  screen().LoadLevel();
  // One frame is enough, because this path skips the loading bar and loads the scene directly.
  hub.frames(1);
  EXPECT_EQ(hub.active(), "GamePlay");
  EXPECT_FALSE(hub.world.isSceneLoaded("LevelSelection"));
}

TEST(LevelSelectionContent, GridWithoutButtonsIsRefusedNamingFileAndObject) {
  auto hub = levelSelectionObjects(0);
  auto content = menuContent(hub);
  // Adds the same scene again with its file path, which the error text must contain along with the
  // object's name.
  content->addScene("LevelSelection", hub, "scenes/LevelSelection.json");
  try {
    ft::Content::validate(content);
    FAIL() << "accepted";
  } catch (const ft::ContentError& e) {
    std::string what = e.what();
    EXPECT_NE(what.find("scenes/LevelSelection.json"), std::string::npos) << what;
    EXPECT_NE(what.find("'Screen'"), std::string::npos) << what;
    EXPECT_NE(what.find("has no buttons"), std::string::npos) << what;
  }
}

TEST(LevelSelectionContent, LevelButtonWithoutItsMarkerIsRefused) {
  auto hub = levelSelectionObjects(3);
  // Removes the label and the marker from the second button, which is called '2' because the names
  // count from 1. With no children left, the check reports child 0, the first one it needs.
  hub[3]["children"][1].erase("children");
  auto content = menuContent(hub);
  try {
    ft::Content::validate(content);
    FAIL() << "accepted";
  } catch (const ft::ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("level button '2' needs child 0"), std::string::npos)
        << e.what();
  }
}

}  // namespace
