/*
 * Counts popup requests in shown_ and passes each one on to the AdSdk service of the same World.
 */
#include "platform/services/rate_popup.h"

#include "platform/engine/core/world.h"
#include "platform/services/ad_sdk.h"

namespace ft {

void RatePopup::showPopup() {
  ++shown_;
  world().service<AdSdk>().record("rate-popup");
}

}  // namespace ft
