#pragma once
// Stand-in for the video-ads SDK, driven by the game's ad controller and rewarded-video
// buttons: initialise with a game identifier, ask whether a placement is ready, show it with
// a result callback. Readiness (the scenario runner's `ads video on|off`) holds for every
// placement and stays while set, shown or not; the result of shows is a setting that holds
// until changed (`video-result`). A show of a ready placement is recorded as "video-shown" on
// the AdSdk's call record and calls back at once with the set result; a show while not ready
// shows nothing and calls back with Failed.

#include <functional>
#include <string>

#include "platform/engine/core/world_service.h"

namespace ft {

enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

class VideoAdSdk : public WorldService {
 public:
  using WorldService::WorldService;
  void initialize(std::string gameId);
  bool isInitialized() const { return initialized_; }
  const std::string& gameId() const { return gameId_; }
  bool isReady(const std::string& placement = "") const;
  void show(const std::string& placement, std::function<void(ShowResult)> callback = {});

  void setReady(bool ready) { ready_ = ready; }
  void setNextResult(ShowResult r) { result_ = r; }
  ShowResult nextResult() const { return result_; }
  // The placement of the last show that played ("" before any).
  const std::string& lastShownPlacement() const { return lastPlacement_; }

 private:
  bool initialized_ = false;
  std::string gameId_;
  bool ready_ = true;
  ShowResult result_ = ShowResult::Finished;
  std::string lastPlacement_;
};

}  // namespace ft
