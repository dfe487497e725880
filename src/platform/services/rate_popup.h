#pragma once
// Stand-in for the rate-app popup package: the game asks it to show its popup when a level
// is completed (a delayed call). Every request shows the popup here and is recorded as
// "rate-popup" on the AdSdk's call record.

#include "platform/engine/core/world_service.h"

namespace ft {

class RatePopup : public WorldService {
 public:
  using WorldService::WorldService;
  void showPopup();
  int shown() const { return shown_; }

 private:
  int shown_ = 0;
};

}  // namespace ft
