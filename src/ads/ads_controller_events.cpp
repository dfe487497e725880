// The log-only handlers of the advertising SDK's banner and interstitial
// events.
#include "ads/ads_controller.h"
#include "platform/engine/core/world.h"

namespace game {

void AdsController::HandleAdLoaded() { world().log().info("HandleAdLoaded event received"); }

// The logged name, HandleFailedToReceiveAd, differs from the method's own, which matters when
// searching the log for it.
void AdsController::HandleAdFailedToLoad(std::string message) {
  world().log().info("HandleFailedToReceiveAd event received with message: " + message);
}

void AdsController::HandleAdOpened() { world().log().info("HandleAdOpened event received"); }

void AdsController::HandleAdClosed() { world().log().info("HandleAdClosed event received"); }

void AdsController::HandleAdLeftApplication() {
  world().log().info("HandleAdLeftApplication event received");
}

// A loaded interstitial is not shown from here; the show methods ask isLoaded themselves when they
// are called.
void AdsController::HandleInterstitialLoaded() {
  world().log().info("HandleInterstitialLoaded event received");
}

// The message is appended as received. No retry starts here: a new load comes from
// RequestInterstitial, which the show methods call when they find nothing loaded.
void AdsController::HandleInterstitialFailedToLoad(std::string message) {
  world().log().info("HandleInterstitialFailedToLoad event received with message: " + message);
}

void AdsController::HandleInterstitialOpened() {
  world().log().info("HandleInterstitialOpened event received");
}

void AdsController::HandleInterstitialClosed() {
  world().log().info("HandleInterstitialClosed event received");
}

void AdsController::HandleInterstitialLeftApplication() {
  world().log().info("HandleInterstitialLeftApplication event received");
}

}  // namespace game
