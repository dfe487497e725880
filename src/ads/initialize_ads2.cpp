/*
 * Behaves exactly as InitializeAds does, but registers under its own name, so scenes can carry
 * either type.
 */
#include "ads/initialize_ads2.h"

#include "ads/ads_controller.h"
#include "platform/engine/reflect/reflect.h"

namespace game {

namespace {
const auto initializeAds2Reflection = ft::reflect<InitializeAds2>("InitializeAds2");
}

void InitializeAds2::awake() {
  if (AdsController* ads = AdsController::Instance(world())) ads->Initialize();
}

}  // namespace game
