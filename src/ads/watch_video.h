#pragma once
// A watch-video button: every frame it notes which network has a rewarded video ready
// (the video-ads SDK first), and on click plays it; the button's own reward event pays.
// Registers its click handler when its scene starts.

#include "platform/engine/core/component.h"
#include "platform/engine/reflect/event.h"
#include "platform/services/video_ad_sdk.h"

namespace ft {
class Button;
}

namespace game {

class WatchVideo : public ft::Component {
 public:
  ft::Handle<ft::Button> WatchVideoButton;
  ft::Event RewadFunction;

  void ShowWatchVideo();
  void HandleShowResult(ft::ShowResult result);
  void HandleShowResult(int result);  // by code: 0 failed, 1 skipped, 2 finished

  bool readyVideo() const { return isReady; }
  bool readyIsAdvertisingSdk() const { return isPelmar; }

 protected:
  void start() override;
  void update() override;

 private:
  static const bool reflected_;

  bool isPelmar = false;  // the ready video is the advertising SDK's rewarded video
  bool isReady = false;
};

}  // namespace game
