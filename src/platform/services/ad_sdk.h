#pragma once
// Stand-in for the advertising SDK: banner views, interstitials and the shared rewarded video,
// driven by the game's ad controller from button handlers and start steps. Whether requests
// fill is a setting per kind (the scenario runner's `ads` command): on, a request loads at
// once; off, it fails, and switching off drops what is loaded. A shown interstitial or
// rewarded video is no longer loaded. Banners always load. Every call that reaches an SDK
// stand-in is recorded here by kind, in call order:
//   "interstitial-requested", "interstitial-shown", "rewarded-requested", "rewarded-shown",
//   "banner-shown", "banner-hidden", "native-shown", "native-hidden" (the medium-rectangle
//   banner), and from the other stand-ins "video-shown" (VideoAdSdk) and "rate-popup"
//   (RatePopup). Showing an interstitial or rewarded video that is not loaded shows nothing
//   and is not recorded; banner shows and hides are recorded until the banner is destroyed.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/world_service.h"

namespace ft {

class AdSdk;

enum class AdSize { Banner, MediumRectangle };
enum class AdPosition { TopLeft, Top };

// Owned by its caller; it may outlive the SDK, and is then inert.
class BannerView {
 public:
  BannerView(AdSdk& sdk, std::string unitId, AdSize size, AdPosition position);
  ~BannerView();
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;
  void load();
  void show();
  void hide();
  void destroy();  // later calls do nothing
  bool visible() const { return visible_; }
  bool loaded() const { return loaded_; }
  bool destroyed() const { return destroyed_; }
  AdSize size() const { return size_; }
  AdPosition position() const { return position_; }
  const std::string& unitId() const { return unitId_; }

 private:
  friend class AdSdk;
  AdSdk* sdk_;
  std::string unitId_;
  AdSize size_;
  AdPosition position_;
  bool loaded_ = false;
  bool visible_ = false;
  bool destroyed_ = false;
};

// Owned by its caller; it may outlive the SDK, and is then inert.
class InterstitialAd {
 public:
  InterstitialAd(AdSdk& sdk, std::string unitId);
  ~InterstitialAd();
  InterstitialAd(const InterstitialAd&) = delete;
  InterstitialAd& operator=(const InterstitialAd&) = delete;
  void load();
  bool isLoaded() const { return loaded_; }
  void show();  // a shown interstitial is no longer loaded
  void destroy();
  const std::string& unitId() const { return unitId_; }

 private:
  friend class AdSdk;
  AdSdk* sdk_;
  std::string unitId_;
  bool loaded_ = false;
  bool destroyed_ = false;
};

class RewardedVideo {
 public:
  explicit RewardedVideo(AdSdk& sdk) : sdk_(sdk) {}
  void load(std::string unitId);
  bool isLoaded() const { return loaded_; }
  // Grants the reward at once (onRewarded), after it stopped being loaded, so the handler
  // may request the next one.
  void show();
  std::function<void()> onRewarded;
  const std::string& unitId() const { return unitId_; }

 private:
  friend class AdSdk;
  AdSdk& sdk_;
  std::string unitId_;
  bool loaded_ = false;
};

class AdSdk : public WorldService {
 public:
  explicit AdSdk(World& world);
  ~AdSdk() override;

  // The SDK's single shared rewarded-video object.
  RewardedVideo& rewardedVideo() { return *rewarded_; }
  std::unique_ptr<BannerView> createBanner(std::string unitId, AdSize size, AdPosition position);
  std::unique_ptr<InterstitialAd> createInterstitial(std::string unitId);

  // Fill settings: requests load at once when on, fail when off; off drops what is loaded.
  void setInterstitialFill(bool on);
  void setRewardedFill(bool on);
  bool interstitialFill() const { return interstitialFill_; }
  bool rewardedFill() const { return rewardedFill_; }

  void record(std::string kind) { calls_.push_back(std::move(kind)); }
  const std::vector<std::string>& calls() const { return calls_; }
  size_t count(std::string_view kind) const;
  void clearRecord() { calls_.clear(); }

 private:
  friend class BannerView;
  friend class InterstitialAd;
  friend class RewardedVideo;
  std::unique_ptr<RewardedVideo> rewarded_;
  std::vector<InterstitialAd*> interstitials_;  // live ones, for the fill switch
  std::vector<BannerView*> banners_;            // live ones, cut loose when the SDK goes
  bool interstitialFill_ = true;
  bool rewardedFill_ = true;
  std::vector<std::string> calls_;
};

}  // namespace ft
