#include "ads/watch_video.h"

#include "ads/ads_controller.h"
#include "platform/engine/core/world.h"
#include "platform/engine/reflect/reflect.h"
#include "platform/engine/ui/button.h"

namespace game {

const bool WatchVideo::reflected_ = [] {
  ft::reflect<WatchVideo>("WatchVideo")
      .field("WatchVideoButton", &WatchVideo::WatchVideoButton)
      .field("RewadFunction", &WatchVideo::RewadFunction)
      .field("isPelmar", &WatchVideo::isPelmar)
      .field("isReady", &WatchVideo::isReady)
      .op("ShowWatchVideo", &WatchVideo::ShowWatchVideo)
      .op("HandleShowResult",
          static_cast<void (WatchVideo::*)(int)>(&WatchVideo::HandleShowResult));
  return true;
}();

void WatchVideo::start() {
  if (WatchVideoButton)
    WatchVideoButton->onClick.addListener(
        [self = ft::Handle<WatchVideo>(this)] {
          if (self) self->ShowWatchVideo();
        },
        "WatchVideo.ShowWatchVideo");
}

void WatchVideo::update() {
  if (world().service<ft::VideoAdSdk>().isReady()) {
    isPelmar = false;
    isReady = true;
  } else if (AdsController* ads = AdsController::Instance(world()); ads && ads->isRewaredVideo()) {
    isPelmar = true;
    isReady = true;
  }
}

void WatchVideo::ShowWatchVideo() {
  if (!isReady) return;
  if (isPelmar) {
    if (AdsController* ads = AdsController::Instance(world())) {
      ads->rewardFunction = RewadFunction;
      ads->ShowRewaredVideo();
    }
    isPelmar = false;
  } else {
    world().service<ft::VideoAdSdk>().show("",
                                           [self = ft::Handle<WatchVideo>(this)](ft::ShowResult r) {
                                             if (self) self->HandleShowResult(r);
                                           });
  }
  isReady = false;
}

void WatchVideo::HandleShowResult(ft::ShowResult result) {
  switch (result) {
    case ft::ShowResult::Failed:
      world().log().error("The ad failed to be shown.");
      break;
    case ft::ShowResult::Skipped:
      world().log().info("The ad was skipped before reaching the end.");
      break;
    case ft::ShowResult::Finished:
      RewadFunction.invoke();
      break;
  }
}

void WatchVideo::HandleShowResult(int result) {
  HandleShowResult(static_cast<ft::ShowResult>(result));
}

}  // namespace game
