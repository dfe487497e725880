#pragma once
// Stand-in for the video-ads SDK: initialise with a game identifier, ask whether a
// placement is ready, show it with a result callback. Readiness and the next result are
// settings; shows are recorded ("video-shown") on the AdSdk's call record.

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

 private:
  bool initialized_ = false;
  std::string gameId_;
  bool ready_ = true;
  ShowResult result_ = ShowResult::Finished;
};

}  // namespace ft
