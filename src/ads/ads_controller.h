#pragma once
// The one place through which the game shows adverts: banners, the native banner and
// interstitials of the advertising SDK, rewarded videos of both networks, and the coin
// payout of a finished video. Screens and the level manager call it through Instance() from
// button handlers and start steps; it is created on first use and survives scene loads.

#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/core/component.h"
#include "platform/engine/reflect/event.h"
#include "platform/services/ad_sdk.h"
#include "platform/services/video_ad_sdk.h"

namespace ft {
class DeviceService;
class World;
}  // namespace ft

namespace game {

// A default ad request of the advertising SDK; the game adds nothing to it.
struct AdRequest {};

class AdsController : public ft::Component {
 public:
  // The single controller: the live one, else one found among the loaded objects, else one
  // made from the template "AdsController". Null only when the content has no such template.
  static AdsController* Instance(ft::World& world);
  // When the run has no controller yet (a level started without the menus), builds its
  // object ahead and holds it outside the world (World::prepareInstances), with its unit
  // identifiers read and the SDK services it talks to made, so that the first use, on a
  // result screen in play, does not build them in that frame. It is still created, awoken
  // and started by that first use.
  static void Prepare(ft::World& world);

  static constexpr int kMemoryThresholdMB = 2048;
  static constexpr const char* kRewardedPlacement = "rewardedVideo";

  // What a finished rewarded video of the advertising SDK triggers.
  ft::Event rewardFunction;

  void Initialize() {}
  void RequestBanner();
  void RequestBannerNative();
  void ShowBanner();
  void HideBanner();
  void ShowBannerNative();
  void HideBannerNative();
  void RequestInterstitial();
  void RequestRewardBasedVideo();
  AdRequest request() { return {}; }

  void ShowInterstitial();
  void ShowInterstitialTolvi();
  void VantaAds();
  void ShowRewaredVideo();
  bool isRewaredVideo();
  void RewaredVideoResult();

  void ShowVideoGiveCash();
  void ResultAddCoins(ft::ShowResult result);
  void ResultAddCoins(int result);  // the show result by its code (0 failed, 1 skipped, 2 finished)
  void ShowRewardedAd();
  void HandleShowResult(ft::ShowResult result);
  void HandleShowResult(int result);

  void Levelfaild() {}
  void LevelPauseCompletePanel() {}

  // Log-only handlers of the SDK's banner and interstitial events; attached to nothing.
  void HandleAdLoaded();
  void HandleAdFailedToLoad(std::string message);
  void HandleAdOpened();
  void HandleAdClosed();
  void HandleAdLeftApplication();
  void HandleInterstitialLoaded();
  void HandleInterstitialFailedToLoad(std::string message);
  void HandleInterstitialOpened();
  void HandleInterstitialClosed();
  void HandleInterstitialLeftApplication();

  // Read-only views for tests and tools.
  const ft::BannerView* banner() const { return bannerView.get(); }
  const ft::BannerView* nativeBanner() const { return bannerViewNative.get(); }
  const ft::InterstitialAd* currentInterstitial() const { return interstitial.get(); }
  static ft::Handle<AdsController> current() { return _instance; }

 protected:
  void prepared() override;
  void awake() override;
  void start() override;
  void onDestroy() override;

 private:
  static ft::RunInstance<AdsController> _instance;
  static const bool reflected_;

  // The coin payout of a finished video: only on the level-selection screen.
  void payForFinishedVideo();
  bool videoPlacementReady();
  void readUnitIds();
  // The World's services, each made on its first use and kept for the world's life.
  ft::AdSdk& adSdk();
  ft::VideoAdSdk& videoSdk();
  ft::DeviceService& device();

  std::string BannerID;
  std::string InterstitialID;
  std::string RewardedVideoID;
  std::string VantaID;
  std::unique_ptr<ft::BannerView> bannerView;
  std::unique_ptr<ft::BannerView> bannerViewNative;
  std::unique_ptr<ft::InterstitialAd> interstitial;
  ft::RewardedVideo* rewardBasedVideo = nullptr;
  bool unitIdsRead_ = false;  // read when built ahead; else by the awake step
  ft::AdSdk* adSdk_ = nullptr;
  ft::VideoAdSdk* videoSdk_ = nullptr;
  ft::DeviceService* device_ = nullptr;
};

}  // namespace game
