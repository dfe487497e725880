#pragma once
// Stand-in for the advertising SDK: banner views, interstitials and the shared rewarded
// video. Whether requests fill is a setting (the scenario runner's `ads` command). Every
// call that reaches the SDK is recorded by kind ("interstitial-requested",
// "interstitial-shown", "rewarded-requested", "rewarded-shown", "banner-shown",
// "banner-hidden", "native-shown", "native-hidden").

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

class BannerView {
 public:
  BannerView(AdSdk& sdk, std::string unitId, AdSize size, AdPosition position);
  void load();
  void show();
  void hide();
  void destroy();
  bool visible() const { return visible_; }
  bool loaded() const { return loaded_; }
  AdSize size() const { return size_; }

 private:
  AdSdk& sdk_;
  std::string unitId_;
  AdSize size_;
  AdPosition position_;
  bool loaded_ = false;
  bool visible_ = false;
  bool destroyed_ = false;
};

class InterstitialAd {
 public:
  InterstitialAd(AdSdk& sdk, std::string unitId);
  void load();
  bool isLoaded() const { return loaded_; }
  void show();     // a shown interstitial is no longer loaded
  void destroy();

 private:
  AdSdk& sdk_;
  std::string unitId_;
  bool loaded_ = false;
  bool destroyed_ = false;
};

class RewardedVideo {
 public:
  explicit RewardedVideo(AdSdk& sdk) : sdk_(sdk) {}
  void load(std::string unitId);
  bool isLoaded() const { return loaded_; }
  void show();     // grants the reward at once (onRewarded), then is no longer loaded
  std::function<void()> onRewarded;

 private:
  AdSdk& sdk_;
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
  friend class InterstitialAd;
  std::unique_ptr<RewardedVideo> rewarded_;
  std::vector<InterstitialAd*> interstitials_;
  bool interstitialFill_ = true;
  bool rewardedFill_ = true;
  std::vector<std::string> calls_;
};

}  // namespace ft
