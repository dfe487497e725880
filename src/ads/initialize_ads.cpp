/*
 * On awake, fetches or creates the shared controller; the useful work is Instance itself, since
 * Initialize is empty.
 */
#include "ads/initialize_ads.h"

#include "ads/ads_controller.h"
#include "platform/engine/reflect/reflect.h"

namespace game {

namespace {
const auto initializeAdsReflection = ft::reflect<InitializeAds>("InitializeAds");
}

void InitializeAds::awake() {
  if (AdsController* ads = AdsController::Instance(world())) ads->Initialize();
}

}  // namespace game
