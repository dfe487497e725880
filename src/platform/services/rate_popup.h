#pragma once
// Stand-in for the rate-app popup: shows when asked (recorded as "rate-popup").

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
