// The ad controller: one instance across scene loads, the start-up requests, the
// interstitial fallback at the memory threshold, the rewarded videos and their payouts.
#include "ads/ads_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ads/showreward.h"
#include "ads/watch_video.h"
#include "menus/level_selection.h"
#include "menus/menu_fixture.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/text.h"

namespace {

using namespace menutest;

// Builds a scene's extra objects: one named Init that carries the given component.
json initialiser(const char* component = "InitializeAds") {
  return json::array({{{"name", "Init"}, {"components", json::array({{{"type", component}}})}}});
}

// Each test opens its own scene, so device memory can be set before the controller starts. Note
// that ads() goes through Instance, which creates a controller when there is none; tests about its
// absence must search the world instead.
struct AdsTest : ::testing::Test {
  AdsTest() : hub(menuContent(levelSelectionObjects(3), initialiser())) {}
  game::AdsController& ads() { return *game::AdsController::Instance(hub.world); }
  ft::AdSdk& sdk() { return hub.world.service<ft::AdSdk>(); }
  ft::VideoAdSdk& video() { return hub.world.service<ft::VideoAdSdk>(); }
  Hub hub;
};

// Pins the state right after start-up: both banners are loaded but hidden, one interstitial and
// one rewarded video are requested, and the video service has its game id.
TEST_F(AdsTest, StartUpLoadsBothBannersHiddenRequestsAdvertsAndInitialisesVideoAds) {
  hub.open("Other");
  auto* controller = hub.world.findObjectOfType<game::AdsController>();
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(controller, game::AdsController::current().get());
  ASSERT_NE(controller->banner(), nullptr);
  ASSERT_NE(controller->nativeBanner(), nullptr);
  EXPECT_TRUE(controller->banner()->loaded());
  EXPECT_FALSE(controller->banner()->visible());
  EXPECT_EQ(controller->banner()->size(), ft::AdSize::Banner);
  EXPECT_EQ(controller->nativeBanner()->size(), ft::AdSize::MediumRectangle);
  EXPECT_FALSE(controller->nativeBanner()->visible());
  // This is the line HideBannerNative writes, so exactly one hide of the native banner happened
  // during start-up.
  EXPECT_EQ(hub.world.log().count("Hidenative"), 1u);
  EXPECT_EQ(hub.ads("interstitial-requested"), 1u);
  EXPECT_EQ(hub.ads("rewarded-requested"), 1u);
  EXPECT_TRUE(video().isInitialized());
  EXPECT_EQ(video().gameId(), "1234567");
}

// Covers both ways a second controller could appear: by returning to a scene that has the
// initialiser, and by instantiating the template directly.
TEST_F(AdsTest, OneControllerSurvivesSceneLoadsAndASecondOneRemovesItself) {
  hub.open("Other");
  // Held as a handle because it turns false once the object is destroyed, which a raw pointer
  // could not show.
  ft::Handle<game::AdsController> first = hub.world.findObjectOfType<game::AdsController>();
  hub.open("LevelSelection");
  hub.open("Other");
  EXPECT_TRUE(first);
  EXPECT_EQ(hub.world.findObjectsOfType<game::AdsController>().size(), 1u);

  const ft::Template* t = hub.world.content()->findTemplate("AdsController");
  ft::Handle<ft::GameObject> second = hub.world.instantiate(*t);
  // Destruction is carried out at the end of the frame, so the duplicate needs one frame to
  // disappear.
  hub.frames(1);
  EXPECT_FALSE(second);
  EXPECT_TRUE(first);
  EXPECT_EQ(game::AdsController::current().get(), first.get());
  // Its start-up ran once.
  EXPECT_EQ(hub.ads("interstitial-requested"), 1u);
}

// The Splash scene starts without a controller. The first call makes one, the second must return
// that same one, and a frame later there is still a single instance.
TEST_F(AdsTest, InstanceFindsOrCreatesTheController) {
  hub.open("Splash");
  EXPECT_EQ(hub.world.findObjectOfType<game::AdsController>(), nullptr);
  game::AdsController* made = game::AdsController::Instance(hub.world);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(game::AdsController::Instance(hub.world), made);
  hub.frames(1);
  EXPECT_EQ(hub.world.findObjectsOfType<game::AdsController>().size(), 1u);
}

// The threshold itself does not count as enough memory: at 2048 there is a new request but no
// video. The next test uses 2049 to show the other side.
TEST_F(AdsTest, InterstitialAtExactly2048MegabytesFallsBackToNoVideo) {
  hub.device().setMemorySizeMB(2048);
  hub.open("Other");
  sdk().setInterstitialFill(false);  // drops the loaded one
  // Cleared after start-up and after the fill is switched off, so the counts below belong to the
  // single call under test.
  sdk().clearRecord();
  ads().ShowInterstitial();
  EXPECT_EQ(hub.ads("video-shown"), 0u);
  EXPECT_EQ(hub.ads("interstitial-requested"), 1u);
  EXPECT_EQ(hub.ads("interstitial-shown"), 0u);
}

// Follows four calls in a row. The first shows the loaded interstitial; the second finds none, so
// it shows a video and requests another. That one loads at once, so the third shows it, and the
// fourth can do no more than request, which brings the requests to 2.
TEST_F(AdsTest, LoadedInterstitialIsShownAndALaterCallFallsBackAbove2048) {
  hub.device().setMemorySizeMB(2049);
  hub.open("Other");
  sdk().clearRecord();
  ads().ShowInterstitial();
  EXPECT_EQ(hub.ads("interstitial-shown"), 1u);
  EXPECT_EQ(hub.ads("interstitial-requested"), 0u);
  ads().ShowInterstitial();  // the shown one is no longer loaded
  EXPECT_EQ(hub.ads("video-shown"), 1u);
  EXPECT_EQ(hub.ads("interstitial-requested"), 1u);
  // With the video placement not ready, only the request.
  video().setReady(false);
  ads().ShowInterstitial();  // the new one loaded at once: shown
  ads().ShowInterstitial();
  EXPECT_EQ(hub.ads("video-shown"), 1u);
  EXPECT_EQ(hub.ads("interstitial-requested"), 2u);
}

// Memory is far above the threshold and no interstitial can load, so whether a video appears
// depends on the method called and on the placement being ready.
TEST_F(AdsTest, TolviNeverUsesVideoAdsAndVantaPrefersThem) {
  hub.device().setMemorySizeMB(8192);
  hub.open("Other");
  sdk().setInterstitialFill(false);
  sdk().clearRecord();
  ads().ShowInterstitialTolvi();
  EXPECT_EQ(hub.ads("video-shown"), 0u);
  EXPECT_EQ(hub.ads("interstitial-requested"), 1u);
  ads().VantaAds();
  EXPECT_EQ(hub.ads("video-shown"), 1u);
  // Still 1 from the earlier call: when VantaAds shows a video it makes no interstitial request.
  EXPECT_EQ(hub.ads("interstitial-requested"), 1u);
  video().setReady(false);
  ads().VantaAds();  // falls back to ShowInterstitial
  EXPECT_EQ(hub.ads("interstitial-requested"), 2u);
}

// A shown rewarded video pays through the listeners of rewardFunction, and its successor is
// requested straight away so that a later call has one to show.
TEST_F(AdsTest, RewardedVideoPaysThroughItsEventAndRequestsTheNext) {
  hub.open("Other");
  int paid = 0;
  ads().rewardFunction.addListener([&] { ++paid; });
  sdk().clearRecord();
  ASSERT_TRUE(ads().isRewaredVideo());
  ads().ShowRewaredVideo();
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(hub.ads("rewarded-shown"), 1u);
  EXPECT_EQ(hub.ads("rewarded-requested"), 1u);

  // With no rewarded video available the same call pays nothing, and it requests an interstitial
  // instead of another rewarded video.
  sdk().setRewardedFill(false);
  sdk().clearRecord();
  ads().ShowRewaredVideo();
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(hub.ads("interstitial-requested"), 1u);
  EXPECT_EQ(hub.ads("rewarded-requested"), 0u);
}

// One finished video is worth 500: the saved 100 becomes 600, and the text on screen follows the
// saved amount.
TEST_F(AdsTest, CoinVideoPaysOnlyWhenFinishedOnTheLevelSelectionScene) {
  hub.open();  // the hub, with its screen
  hub.prefs().setInt("HighScore", 100);
  ads().ShowVideoGiveCash();
  EXPECT_EQ(hub.prefs().getInt("HighScore"), 600);
  EXPECT_EQ(game::LevelSelection::instane->CashAmount->text, "600");

  // Neither a skipped nor a failed video pays, so the balance must still be 600 after both.
  video().setNextResult(ft::ShowResult::Skipped);
  ads().ShowVideoGiveCash();
  video().setNextResult(ft::ShowResult::Failed);
  ads().ShowVideoGiveCash();
  EXPECT_EQ(hub.prefs().getInt("HighScore"), 600);

  // The result is set back to Finished so that readiness alone explains why nothing is shown or
  // paid.
  video().setNextResult(ft::ShowResult::Finished);
  video().setReady(false);
  sdk().clearRecord();
  ads().ShowVideoGiveCash();
  EXPECT_EQ(hub.ads("video-shown"), 0u);
  EXPECT_EQ(hub.prefs().getInt("HighScore"), 600);

  // Finished in another scene: the old screen's instance is left, but nothing is paid.
  video().setReady(true);
  hub.open("Other");
  ads().ShowVideoGiveCash();
  EXPECT_EQ(hub.prefs().getInt("HighScore"), 600);
}

// Runs the three possible results in turn. The saved amount ends at 500, a single payout, so the
// failed and skipped runs added nothing.
TEST_F(AdsTest, RewardedAdLogsEachResultAndPaysOnFinishedInTheHub) {
  hub.open();
  auto& log = hub.world.log();
  video().setNextResult(ft::ShowResult::Failed);
  ads().ShowRewardedAd();
  video().setNextResult(ft::ShowResult::Skipped);
  ads().ShowRewardedAd();
  video().setNextResult(ft::ShowResult::Finished);
  ads().ShowRewardedAd();
  EXPECT_EQ(log.count("The ad failed to be shown."), 1u);
  EXPECT_EQ(log.count("The ad was skipped before reaching the end."), 1u);
  EXPECT_EQ(log.count("The ad was successfully shown."), 1u);
  EXPECT_EQ(hub.prefs().getInt("HighScore"), 500);
  // Counting by text does not tell the level of a line, so the lines are searched to check that
  // the failure was logged as an error.
  bool failedIsError = false;
  for (auto& line : log.lines())
    if (line.text == "The ad failed to be shown.")
      failedIsError = line.level == ft::Log::Level::Error;
  EXPECT_TRUE(failedIsError);
}

TEST_F(AdsTest, NativeBannerLogsAroundShowAndHide) {
  hub.open("Other");
  // Start-up has already logged one "Hidenative"; without clearing it, the count below would be 2.
  hub.world.log().clear();
  ads().ShowBannerNative();
  EXPECT_TRUE(ads().nativeBanner()->visible());
  ads().HideBannerNative();
  EXPECT_FALSE(ads().nativeBanner()->visible());
  EXPECT_EQ(hub.world.log().count("showNative"), 1u);
  EXPECT_EQ(hub.world.log().count("Hidenative"), 1u);
  ads().ShowBanner();
  EXPECT_TRUE(ads().banner()->visible());
  // The handler is called directly, which checks the wording of the log line without needing a
  // failed load.
  ads().HandleAdFailedToLoad("no fill");
  EXPECT_EQ(hub.world.log().count("HandleFailedToReceiveAd event received with message: no fill"),
            1u);
}

// A level started without the menus has its controller made ahead (Prepare); its first use
// must then do and record exactly what a controller built at that moment does.
TEST(AdsMadeAhead, StartsUpOnFirstUseExactlyAsOneBuiltThen) {
  // Holds what a run leaves behind that can be compared: the calls and log lines in order, the
  // identifiers in use, and the number of controllers and objects.
  struct Outcome {
    std::vector<std::string> calls, log;
    std::string banner, native, interstitial, rewarded, gameId;
    size_t controllers = 0, objects = 0;
  };
  // Each run gets a world of its own, and the Prepare call is the one difference between them. The
  // content has no initialiser, so no controller exists until Instance is called.
  auto play = [](bool ahead) {
    Hub hub(menuContent(json::array()));
    hub.open("Other");
    const ft::Template* t = hub.world.content()->findTemplate("AdsController");
    if (ahead) game::AdsController::Prepare(hub.world);
    EXPECT_EQ(hub.world.preparedInstances(*t), ahead ? 1u : 0u);
    hub.frames(2);
    // Made ahead, it has not started: nothing requested, logged or found yet.
    EXPECT_TRUE(hub.world.service<ft::AdSdk>().calls().empty());
    EXPECT_TRUE(hub.world.log().lines().empty());
    EXPECT_EQ(hub.world.findObjectOfType<game::AdsController>(), nullptr);
    EXPECT_FALSE(game::AdsController::current());

    hub.device().setMemorySizeMB(4096);  // above the threshold: the video fallback runs
    auto* ads = game::AdsController::Instance(hub.world);
    // Instance must use up the prepared controller. If it built another, the prepared count would
    // stay at 1.
    EXPECT_EQ(hub.world.preparedInstances(*t), 0u);
    // Called before any frame has passed, so start-up has not requested an interstitial yet and
    // the video fallback is taken. The frames that follow let start-up run, and the second call
    // then finds a loaded interstitial.
    ads->ShowInterstitial();
    ads->HideBanner();
    hub.frames(2);
    ads->ShowInterstitial();
    Outcome o;
    o.calls = hub.world.service<ft::AdSdk>().calls();
    for (const auto& line : hub.world.log().lines()) o.log.push_back(line.text);
    o.banner = ads->banner()->unitId();
    o.native = ads->nativeBanner()->unitId();
    o.interstitial = ads->currentInterstitial()->unitId();
    o.rewarded = hub.world.service<ft::AdSdk>().rewardedVideo().unitId();
    o.gameId = hub.world.service<ft::VideoAdSdk>().gameId();
    o.controllers = hub.world.findObjectsOfType<game::AdsController>().size();
    // The total would give away a leftover spare or a duplicate banner object that the controller
    // count misses.
    o.objects = hub.world.allObjects().size();
    return o;
  };
  const Outcome built = play(false), madeAhead = play(true);
  EXPECT_EQ(madeAhead.calls, built.calls);
  EXPECT_EQ(madeAhead.log, built.log);
  // Literal identifiers are checked on the run made ahead, and the equality checks carry them over
  // to the other run. Two runs that were wrong in the same way would otherwise pass.
  EXPECT_EQ(madeAhead.banner, "ca-app-pub-0000000000000000/0000000001");
  EXPECT_EQ(madeAhead.native, built.native);
  EXPECT_EQ(madeAhead.interstitial, "ca-app-pub-0000000000000000/0000000002");
  EXPECT_EQ(madeAhead.rewarded, "ca-app-pub-0000000000000000/0000000003");
  EXPECT_EQ(madeAhead.gameId, "1234567");
  EXPECT_EQ(built.banner, madeAhead.banner);
  EXPECT_EQ(built.interstitial, madeAhead.interstitial);
  EXPECT_EQ(built.rewarded, madeAhead.rewarded);
  EXPECT_EQ(built.gameId, madeAhead.gameId);
  EXPECT_EQ(madeAhead.controllers, 1u);
  EXPECT_EQ(madeAhead.objects, built.objects);
  // The sequence itself: video shown in the first call (no interstitial yet), then start-up.
  ASSERT_FALSE(built.calls.empty());
  EXPECT_EQ(built.calls.front(), "video-shown");
  // Exactly one, from the second ShowInterstitial call; the first had nothing loaded to show.
  EXPECT_EQ(std::count(built.calls.begin(), built.calls.end(), "interstitial-shown"), 1);
}

// Validation must stop content that has the controller but lacks one of its identifiers, before
// any world is built from it.
TEST(AdsContent, ControllerWithoutItsIdentifiersIsRefused) {
  auto content = menuContent(json::array());
  auto settings = adSettings();
  settings.erase("videoAdsGameId");
  content->setSettings(settings);
  // Caught by hand because the message matters as well as the type: it has to name the missing
  // setting. Reaching FAIL means validation let the content through.
  try {
    ft::Content::validate(content);
    FAIL() << "accepted";
  } catch (const ft::ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("\"videoAdsGameId\" is missing"), std::string::npos)
        << e.what();
  }
}

// The Watch object carries both the button and the WatchVideo component, whose WatchVideoButton
// field refers back to the same object by name. A second object holds the other initialiser,
// InitializeAds2.
json watchButton() {
  return json::array(
      {{{"name", "Watch"},
        {"components", json::array({{{"type", "Button"}},
                                    {{"type", "WatchVideo"}, {"WatchVideoButton", "Watch"}}})}},
       {{"name", "Init"}, {"components", json::array({{{"type", "InitializeAds2"}}})}}});
}

// The scene is opened in the constructor so that each test starts with the component found and its
// reward counted in paid. The pointer stays valid because these tests do not load another scene.
struct WatchVideoTest : ::testing::Test {
  WatchVideoTest() : hub(menuContent(json::array(), watchButton())) {
    hub.open("Other");
    watch = hub.world.findObjectOfType<game::WatchVideo>();
    watch->RewadFunction.addListener([this] { ++paid; });
  }
  void click() { hub.object("Watch")->getComponent<ft::Button>()->click(); }
  Hub hub;
  game::WatchVideo* watch = nullptr;
  int paid = 0;
};

// When both services have something to show, the video service is used and the rewarded video
// stays unspent.
TEST_F(WatchVideoTest, BothReadyUsesVideoAdsAndLeavesTheControllersRewardAlone) {
  auto* ads = game::AdsController::Instance(hub.world);
  // Readiness is taken in the component's frame step, so the flags mean nothing until a frame has
  // run.
  hub.frames(1);
  EXPECT_TRUE(watch->readyVideo());
  EXPECT_FALSE(watch->readyIsAdvertisingSdk());
  hub.world.service<ft::AdSdk>().clearRecord();
  click();
  EXPECT_EQ(hub.ads("video-shown"), 1u);
  EXPECT_EQ(hub.ads("rewarded-shown"), 0u);
  // No listener was added to the controller, so the payment came from the video's own result.
  EXPECT_EQ(ads->rewardFunction.count(), 0u);
  EXPECT_EQ(paid, 1);
  EXPECT_FALSE(watch->readyVideo());
  click();  // not ready again until the next frame step
  EXPECT_EQ(paid, 1);
}

// With the video placement off, the click goes to the controller's rewarded video, and paid rises
// through a listener added to rewardFunction.
TEST_F(WatchVideoTest, OnlyTheRewardedVideoReadyPaysThroughTheControllersEvent) {
  hub.world.service<ft::VideoAdSdk>().setReady(false);
  hub.frames(1);
  EXPECT_TRUE(watch->readyIsAdvertisingSdk());
  click();
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(hub.ads("rewarded-shown"), 1u);
  EXPECT_FALSE(watch->readyIsAdvertisingSdk());
  // The controller now pays this button's reward for later rewarded videos too.
  EXPECT_EQ(game::AdsController::Instance(hub.world)->rewardFunction.count(), 1u);
}

// A frame is needed before each click because a click lowers the readiness flag. Without the
// second frame the failed result would never be tried, and its log count would be 0.
TEST_F(WatchVideoTest, SkippedOrFailedVideosPayNothing) {
  auto& video = hub.world.service<ft::VideoAdSdk>();
  video.setNextResult(ft::ShowResult::Skipped);
  hub.frames(1);
  click();
  video.setNextResult(ft::ShowResult::Failed);
  hub.frames(1);
  click();
  EXPECT_EQ(paid, 0);
  EXPECT_EQ(hub.world.log().count("The ad was skipped before reaching the end."), 1u);
  EXPECT_EQ(hub.world.log().count("The ad failed to be shown."), 1u);
}

TEST(ShowReward, ShowVantaRestoresNormalSpeed) {
  Hub hub(menuContent(
      json::array(),
      json::array({{{"name", "R"}, {"components", json::array({{{"type", "showreward"}}})}}})));
  hub.open("Other");
  // Time is stopped first so that the two methods can be told apart: ShowRewardedVideoAd leaves
  // the scale at 0, while ShowVanta sets it back to 1.
  hub.world.time().timeScale = 0.0f;
  auto* r = hub.world.findObjectOfType<game::showreward>();
  r->ShowRewardedVideoAd();
  EXPECT_FLOAT_EQ(hub.world.time().timeScale, 0.0f);
  r->ShowVanta();
  EXPECT_FLOAT_EQ(hub.world.time().timeScale, 1.0f);
}

}  // namespace
