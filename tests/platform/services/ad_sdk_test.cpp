// The advertising stand-ins: fill switches, shown-means-unloaded, and the one call record that
// the ad stand-ins, the video-ads stand-in and the rate popup share.
#include "platform/services/ad_sdk.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/world.h"
#include "platform/services/rate_popup.h"
#include "platform/services/video_ad_sdk.h"

namespace {

using Calls = std::vector<std::string>;

class AdSdkTest : public ::testing::Test {
 protected:
  ft::World world;
  ft::AdSdk& sdk = world.service<ft::AdSdk>();
};

TEST_F(AdSdkTest, InterstitialLoadsWhileFillIsOnAndIsUsedUpByShowing) {
  auto ad = sdk.createInterstitial("unit");
  ad->load();
  EXPECT_TRUE(ad->isLoaded());
  ad->show();
  EXPECT_FALSE(ad->isLoaded());
  ad->show();  // nothing left to show
  EXPECT_EQ(sdk.calls(), (Calls{"interstitial-requested", "interstitial-shown"}));
  ad->load();
  EXPECT_TRUE(ad->isLoaded());
}

TEST_F(AdSdkTest, InterstitialFillOffFailsRequestsAndDropsWhatIsLoaded) {
  // One ad is loaded before the switch and one requested after it, since turning fill off has to
  // affect both.
  auto loaded = sdk.createInterstitial("a");
  loaded->load();
  sdk.setInterstitialFill(false);
  EXPECT_FALSE(loaded->isLoaded());
  auto fresh = sdk.createInterstitial("b");
  fresh->load();
  EXPECT_FALSE(fresh->isLoaded());
  fresh->show();
  // The failed request still counts, so two requests stand against no show at all.
  EXPECT_EQ(sdk.count("interstitial-requested"), 2u);
  EXPECT_EQ(sdk.count("interstitial-shown"), 0u);

  sdk.setInterstitialFill(true);
  EXPECT_FALSE(fresh->isLoaded()) << "switching on only affects later requests";
  fresh->load();
  EXPECT_TRUE(fresh->isLoaded());
}

TEST_F(AdSdkTest, DestroyedInterstitialIgnoresEverything) {
  auto ad = sdk.createInterstitial("unit");
  ad->load();
  ad->destroy();
  ad->load();
  ad->show();
  EXPECT_FALSE(ad->isLoaded());
  EXPECT_EQ(sdk.calls(), (Calls{"interstitial-requested"}));
}

TEST_F(AdSdkTest, RewardedVideoPaysOnceAndMayBeRequestedAgainFromTheReward) {
  ft::RewardedVideo& video = sdk.rewardedVideo();
  int rewards = 0;
  bool loadedDuringReward = true;
  // The callback runs inside show(). By then the shown video must already count as used up, and
  // the load made here must survive the rest of show(), or isLoaded() would be false afterwards.
  video.onRewarded = [&] {
    ++rewards;
    loadedDuringReward = video.isLoaded();
    video.load("unit");  // the controller asks for the next one at once
  };
  video.load("unit");
  video.show();
  EXPECT_EQ(rewards, 1);
  EXPECT_FALSE(loadedDuringReward);
  EXPECT_TRUE(video.isLoaded());
  // The second request comes after the show in the record, because it is made from within the
  // reward.
  EXPECT_EQ(sdk.calls(), (Calls{"rewarded-requested", "rewarded-shown", "rewarded-requested"}));
}

TEST_F(AdSdkTest, RewardedFillOffDropsTheVideoAndShowsNothing) {
  ft::RewardedVideo& video = sdk.rewardedVideo();
  int rewards = 0;
  video.onRewarded = [&] { ++rewards; };
  video.load("unit");
  sdk.setRewardedFill(false);
  EXPECT_FALSE(video.isLoaded());
  video.show();
  video.load("unit");
  EXPECT_FALSE(video.isLoaded());
  EXPECT_EQ(rewards, 0);
  EXPECT_EQ(sdk.count("rewarded-shown"), 0u);
  // The request made with fill off is recorded too, although it left nothing loaded.
  EXPECT_EQ(sdk.count("rewarded-requested"), 2u);
  EXPECT_TRUE(sdk.interstitialFill()) << "the kinds switch separately";
}

TEST_F(AdSdkTest, BannersRecordShowsAndHidesByKind) {
  // The size picks the kind in the record: Banner is written as banner and MediumRectangle as
  // native. Both use the same unit name, so that can't be what tells them apart.
  auto banner = sdk.createBanner("unit", ft::AdSize::Banner, ft::AdPosition::TopLeft);
  auto native = sdk.createBanner("unit", ft::AdSize::MediumRectangle, ft::AdPosition::Top);
  banner->load();
  native->load();
  banner->hide();
  native->hide();
  banner->show();
  native->show();
  EXPECT_TRUE(banner->visible());
  EXPECT_TRUE(native->visible());
  banner->hide();
  EXPECT_FALSE(banner->visible());
  // Loading a banner leaves no entry, so the list starts with the first hide.
  EXPECT_EQ(sdk.calls(), (Calls{"banner-hidden", "native-hidden", "banner-shown", "native-shown",
                                "banner-hidden"}));
  banner->destroy();
  banner->show();
  EXPECT_FALSE(banner->visible());
  // The show after destroy() adds nothing; the one entry is from before.
  EXPECT_EQ(sdk.count("banner-shown"), 1u);
}

TEST_F(AdSdkTest, VideoAdsRecordIntoTheSameRecordAndRatePopupToo) {
  auto ad = sdk.createInterstitial("unit");
  ad->load();
  world.service<ft::VideoAdSdk>().show("rewardedVideo");
  world.service<ft::RatePopup>().showPopup();
  // The interstitial is loaded first and shown last, so the entries of the other two services must
  // land between its own in call order.
  ad->show();
  EXPECT_EQ(sdk.calls(),
            (Calls{"interstitial-requested", "video-shown", "rate-popup", "interstitial-shown"}));
  EXPECT_EQ(world.service<ft::RatePopup>().shown(), 1);
  sdk.clearRecord();
  EXPECT_TRUE(sdk.calls().empty());
}

TEST(AdSdkLifetime, AdsOwnedByTheGameOutliveTheSdkSafely) {
  ft::World world;
  // Owned by the test and not by the world, so that it can be destroyed while the ads it created
  // are still held.
  auto sdk = std::make_unique<ft::AdSdk>(world);
  auto banner = sdk->createBanner("unit", ft::AdSize::Banner, ft::AdPosition::TopLeft);
  auto ad = sdk->createInterstitial("unit");
  auto early = sdk->createInterstitial("gone");
  early.reset();  // unregisters itself; the fill switch must not touch it
  sdk->setInterstitialFill(false);
  // From here the ads have no SDK behind them. Their calls must do nothing rather than reach for
  // it, which is why neither ends up loaded or visible.
  sdk.reset();
  banner->load();
  banner->show();
  ad->load();
  ad->show();
  EXPECT_FALSE(ad->isLoaded());
  EXPECT_FALSE(banner->visible());
}

}  // namespace
