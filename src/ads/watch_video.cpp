/*
 * Polls the two video networks each frame, remembers which one can play, and spends that on the
 * next click. A video of the video-ads SDK answers through a callback to HandleShowResult. For the
 * other network the button's event is handed to AdsController, which fires it when the reward
 * arrives. Both paths end in RewadFunction, so one event serves either network.
 */
#include "ads/watch_video.h"

#include "ads/ads_controller.h"
#include "ads/video_result.h"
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
      // The event must be in place before the show call, because the controller invokes whatever
      // rewardFunction holds when the reward comes.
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
  // One click uses up the readiness; a later update sets it again once a video is available.
  isReady = false;
}

void WatchVideo::HandleShowResult(ft::ShowResult result) {
  if (logVideoResult(world().log(), result)) RewadFunction.invoke();
}

void WatchVideo::HandleShowResult(int result) {
  HandleShowResult(static_cast<ft::ShowResult>(result));
}

}  // namespace game
