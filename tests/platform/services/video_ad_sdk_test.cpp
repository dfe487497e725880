// The video-ads stand-in: readiness and the result its shows end with.
#include "platform/services/video_ad_sdk.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/engine/core/world.h"
#include "platform/services/ad_sdk.h"

namespace {

TEST(VideoAdSdk, ShowsCallBackAtOnceWithTheSetResultUntilItChanges) {
  ft::World world;
  auto& video = world.service<ft::VideoAdSdk>();
  video.initialize("1234567");
  EXPECT_TRUE(video.isInitialized());
  EXPECT_EQ(video.gameId(), "1234567");
  for (ft::ShowResult r :
       {ft::ShowResult::Finished, ft::ShowResult::Skipped, ft::ShowResult::Failed}) {
    video.setNextResult(r);
    // Showing twice for each result proves that the setting persists and isn't used up by the
    // first show.
    for (int i = 0; i < 2; ++i) {
      // A fresh optional on each pass means a value can only come from this show, and only if the
      // callback ran before show returned. The ASSERT keeps an empty one from being dereferenced.
      std::optional<ft::ShowResult> got;
      video.show("rewardedVideo", [&](ft::ShowResult result) { got = result; });
      ASSERT_TRUE(got.has_value());
      EXPECT_EQ(*got, r);
      EXPECT_TRUE(video.isReady()) << "a shown placement stays ready";
    }
  }
  // Three results times two shows: skipped and failed shows count as shown too.
  EXPECT_EQ(world.service<ft::AdSdk>().count("video-shown"), 6u);
  EXPECT_EQ(video.lastShownPlacement(), "rewardedVideo");
}

TEST(VideoAdSdk, NotReadyShowsNothingAndFails) {
  ft::World world;
  auto& video = world.service<ft::VideoAdSdk>();
  video.setReady(false);
  EXPECT_FALSE(video.isReady());
  EXPECT_FALSE(video.isReady("rewardedVideo"));
  std::optional<ft::ShowResult> got;
  video.show("rewardedVideo", [&](ft::ShowResult result) { got = result; });
  // An empty optional never equals a result, so this also checks that the callback ran.
  EXPECT_EQ(got, ft::ShowResult::Failed);
  video.show("rewardedVideo");  // no callback: nothing to call
  EXPECT_EQ(world.service<ft::AdSdk>().count("video-shown"), 0u);
  video.setReady(true);
  EXPECT_TRUE(video.isReady(""));
}

}  // namespace
