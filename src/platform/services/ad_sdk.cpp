/*
 * Simulates ads by flipping flags and recording calls by kind. Banners and interstitials belong to
 * their callers, so they register a raw pointer with the SDK when built and take it out when
 * destroyed. Whichever side goes first unhooks the other, and a null sdk_ turns the remaining
 * calls into no-ops. The fill settings decide whether a request for an interstitial or rewarded
 * video ends up loaded.
 */
#include "platform/services/ad_sdk.h"

#include <algorithm>

namespace ft {

namespace {
template <class T>
void forget(std::vector<T*>& list, T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}
}  // namespace

BannerView::BannerView(AdSdk& sdk, std::string unitId, AdSize size, AdPosition position)
    : sdk_(&sdk), unitId_(std::move(unitId)), size_(size), position_(position) {
  sdk.banners_.push_back(this);
}

BannerView::~BannerView() {
  if (sdk_) forget(sdk_->banners_, this);
}

void BannerView::load() {
  if (destroyed_ || !sdk_) return;
  loaded_ = true;
}

void BannerView::show() {
  if (destroyed_ || !sdk_) return;
  sdk_->record(size_ == AdSize::MediumRectangle ? "native-shown" : "banner-shown");
  // A show() before load() is recorded but leaves the banner invisible, and a later load() does
  // not reveal it; show() has to be called again.
  visible_ = loaded_;
}

void BannerView::hide() {
  if (destroyed_ || !sdk_) return;
  sdk_->record(size_ == AdSize::MediumRectangle ? "native-hidden" : "banner-hidden");
  visible_ = false;
}

// The banner stays in the SDK's list until its destructor runs; destroyed_ alone blocks the later
// calls.
void BannerView::destroy() {
  destroyed_ = true;
  loaded_ = false;
  visible_ = false;
}

InterstitialAd::InterstitialAd(AdSdk& sdk, std::string unitId)
    : sdk_(&sdk), unitId_(std::move(unitId)) {
  sdk.interstitials_.push_back(this);
}

InterstitialAd::~InterstitialAd() {
  if (sdk_) forget(sdk_->interstitials_, this);
}

void InterstitialAd::load() {
  if (destroyed_ || !sdk_) return;
  sdk_->record("interstitial-requested");
  loaded_ = sdk_->interstitialFill_;
}

void InterstitialAd::show() {
  if (destroyed_ || !sdk_ || !loaded_) return;
  sdk_->record("interstitial-shown");
  loaded_ = false;
}

void InterstitialAd::destroy() {
  destroyed_ = true;
  loaded_ = false;
}

void RewardedVideo::load(std::string unitId) {
  unitId_ = std::move(unitId);
  sdk_.record("rewarded-requested");
  loaded_ = sdk_.rewardedFill_;
}

void RewardedVideo::show() {
  if (!loaded_) return;
  sdk_.record("rewarded-shown");
  // Cleared before the handler runs: clearing it afterwards would discard a video the handler has
  // just loaded.
  loaded_ = false;
  // Copied: the handler may replace itself.
  if (auto reward = onRewarded) reward();
}

AdSdk::AdSdk(World& world)
    : WorldService(world), rewarded_(std::make_unique<RewardedVideo>(*this)) {}

// Views that outlive the SDK would otherwise reach into freed lists from their destructors.
AdSdk::~AdSdk() {
  for (auto* b : banners_) b->sdk_ = nullptr;
  for (auto* i : interstitials_) i->sdk_ = nullptr;
}

std::unique_ptr<BannerView> AdSdk::createBanner(std::string unitId, AdSize size,
                                                AdPosition position) {
  return std::make_unique<BannerView>(*this, std::move(unitId), size, position);
}

std::unique_ptr<InterstitialAd> AdSdk::createInterstitial(std::string unitId) {
  return std::make_unique<InterstitialAd>(*this, std::move(unitId));
}

void AdSdk::setInterstitialFill(bool on) {
  interstitialFill_ = on;
  // Switching fill back on reloads nothing; each ad needs a new load().
  if (!on)
    for (auto* i : interstitials_) i->loaded_ = false;
}

void AdSdk::setRewardedFill(bool on) {
  rewardedFill_ = on;
  if (!on) rewarded_->loaded_ = false;
}

size_t AdSdk::count(std::string_view kind) const {
  return static_cast<size_t>(std::count(calls_.begin(), calls_.end(), kind));
}

}  // namespace ft
