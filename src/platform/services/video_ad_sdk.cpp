/*
 * Plays out a video ad request without any waiting: show() reports the outcome through the
 * callback before it returns, and ready_ and result_ decide which outcome that is.
 */
#include "platform/services/video_ad_sdk.h"

#include "platform/engine/core/world.h"
#include "platform/services/ad_sdk.h"

namespace ft {

void VideoAdSdk::initialize(std::string gameId) {
  gameId_ = std::move(gameId);
  initialized_ = true;
}

bool VideoAdSdk::isReady(const std::string& /*placement*/) const { return ready_; }

void VideoAdSdk::show(const std::string& placement, std::function<void(ShowResult)> callback) {
  if (!ready_) {
    if (callback) callback(ShowResult::Failed);
    return;
  }
  // The record and the placement are written before the callback runs, so a callback that reads
  // them already sees this show.
  world().service<AdSdk>().record("video-shown");
  lastPlacement_ = placement;
  if (callback) callback(result_);
}

}  // namespace ft
