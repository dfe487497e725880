/*
 * Two advert SDKs are driven from one controller at a time. Instance finds or makes it, awake
 * claims the class-wide handle and drops a duplicate, and start requests the first banners,
 * interstitial and rewarded video. The show methods play what is already loaded, and several of
 * them ask for a new load when nothing is. Video results come back later through callbacks that
 * test a handle first, and a finished video ends in a payout that depends on the active scene.
 */
#include "ads/ads_controller.h"

#include "ads/ad_settings.h"
#include "ads/video_result.h"
#include "menus/level_selection.h"
#include "platform/engine/content/content.h"
#include "platform/engine/core/world.h"
#include "platform/engine/device/device_service.h"
#include "platform/engine/reflect/reflect.h"

namespace game {

ft::RunInstance<AdsController> AdsController::_instance;

namespace {

constexpr std::string_view kTemplate = "AdsController";
constexpr std::string_view kHubScene = "LevelSelection";

// Null stands both for a world without content and for content without the template, so callers
// need to test only one pointer.
const ft::Template* templateOf(const ft::World& world) {
  const ft::Content* content = world.content();
  return content ? content->findTemplate(kTemplate) : nullptr;
}

// A world without content answers with an empty string, which checkSettings treats just like a
// missing setting.
std::string settingOf(const ft::World& world, std::string_view key) {
  const ft::Content* content = world.content();
  return content ? content->setting(key) : std::string();
}

// The build must carry every identifier; a controller without them would
// request adverts with empty unit identifiers.
std::string checkSettings(AdsController& c) {
  // Stops at the first empty value and names its key in the message; an empty message means that
  // all four are present.
  for (std::string_view key : {settings::BannerUnit, settings::InterstitialUnit,
                               settings::RewardedVideoUnit, settings::VideoAdsGame})
    if (settingOf(c.world(), key).empty())
      return "the build setting \"" + std::string(key) + "\" is missing from settings.json";
  return {};
}

// A code that names no enumerator passes through the cast, and both result handlers then treat it
// as not finished, so it pays nothing.
ft::ShowResult resultOf(int code) { return static_cast<ft::ShowResult>(code); }

}  // namespace

// The value is never the point: initialising it registers the type. It is a static member so that
// the lambda may take the addresses of private fields such as BannerID.
const bool AdsController::reflected_ = [] {
  using C = AdsController;
  // Where a handler is overloaded, the cast picks the int version, so a call by name passes the
  // result as its code.
  ft::reflect<C>("AdsController")
      .instance(&C::_instance)
      .field("rewardFunction", &C::rewardFunction)
      .field("BannerID", &C::BannerID)
      .field("InterstitialID", &C::InterstitialID)
      .field("RewardedVideoID", &C::RewardedVideoID)
      .field("VantaID", &C::VantaID)
      .op("Initialize", &C::Initialize)
      .op("RequestBanner", &C::RequestBanner)
      .op("RequestBannerNative", &C::RequestBannerNative)
      .op("ShowBanner", &C::ShowBanner)
      .op("HideBanner", &C::HideBanner)
      .op("ShowBannerNative", &C::ShowBannerNative)
      .op("HideBannerNative", &C::HideBannerNative)
      .op("RequestInterstitial", &C::RequestInterstitial)
      .op("RequestRewardBasedVideo", &C::RequestRewardBasedVideo)
      .op("request", &C::request)
      .op("ShowInterstitial", &C::ShowInterstitial)
      .op("ShowInterstitialTolvi", &C::ShowInterstitialTolvi)
      .op("VantaAds", &C::VantaAds)
      .op("ShowRewaredVideo", &C::ShowRewaredVideo)
      .op("isRewaredVideo", &C::isRewaredVideo)
      .op("RewaredVideoResult", &C::RewaredVideoResult)
      .op("ShowVideoGiveCash", &C::ShowVideoGiveCash)
      .op("ResultAddCoins", static_cast<void (C::*)(int)>(&C::ResultAddCoins))
      .op("ShowRewardedAd", &C::ShowRewardedAd)
      .op("HandleShowResult", static_cast<void (C::*)(int)>(&C::HandleShowResult))
      .op("Levelfaild", &C::Levelfaild)
      .op("LevelPauseCompletePanel", &C::LevelPauseCompletePanel)
      .op("HandleAdLoaded", &C::HandleAdLoaded)
      .op("HandleAdFailedToLoad", &C::HandleAdFailedToLoad)
      .op("HandleAdOpened", &C::HandleAdOpened)
      .op("HandleAdClosed", &C::HandleAdClosed)
      .op("HandleAdLeftApplication", &C::HandleAdLeftApplication)
      .op("HandleInterstitialLoaded", &C::HandleInterstitialLoaded)
      .op("HandleInterstitialFailedToLoad", &C::HandleInterstitialFailedToLoad)
      .op("HandleInterstitialOpened", &C::HandleInterstitialOpened)
      .op("HandleInterstitialClosed", &C::HandleInterstitialClosed)
      .op("HandleInterstitialLeftApplication", &C::HandleInterstitialLeftApplication)
      .validate(checkSettings);
  return true;
}();

AdsController* AdsController::Instance(ft::World& world) {
  // The handle is class-wide; a controller of another world (an earlier test
  // run) does not count.
  if (AdsController* live = _instance.get(); live && &live->world() == &world) return live;
  // Covers a controller that sits among the loaded objects but is not in the handle; storing it
  // spares later calls the search.
  if (auto* found = world.findObjectOfType<AdsController>()) {
    _instance = found;
    return found;
  }
  const ft::Template* t = templateOf(world);
  if (!t) {
    world.log().error("no object template named \"AdsController\": adverts are off");
    return nullptr;
  }
  ft::GameObject* object = world.instantiate(*t);
  auto* made = object ? object->getComponent<AdsController>() : nullptr;
  // The handle changes only when the template yields an object that really carries a controller.
  if (made) _instance = made;
  return made;
}

void AdsController::Prepare(ft::World& world) {
  if (AdsController* live = _instance.get(); live && &live->world() == &world) return;
  if (world.findObjectOfType<AdsController>()) return;
  const ft::Template* t = templateOf(world);
  // The zero test makes repeated calls harmless: with one instance already held, no second one is
  // prepared.
  if (t && world.preparedInstances(*t) == 0) world.prepareInstances(*t, 1);
}

// Built ahead (Prepare): the unit identifiers are build settings, and the SDK services are
// the World's for its whole life, so neither depends on the moment of the first use; reading
// and making them now keeps them out of that frame. Nothing is requested or recorded here.
void AdsController::prepared() {
  readUnitIds();
  (void)adSdk();
  (void)videoSdk();
  (void)device();
}

void AdsController::readUnitIds() {
  BannerID = settingOf(world(), settings::BannerUnit);
  InterstitialID = settingOf(world(), settings::InterstitialUnit);
  RewardedVideoID = settingOf(world(), settings::RewardedVideoUnit);
  VantaID = settingOf(world(), settings::VideoAdsGame);
  // Tells awake that the lookup is done, so a controller built ahead does not read the settings
  // again at its first use.
  unitIdsRead_ = true;
}

// The field behind this accessor, like the two below, stays null until the first call, so the
// other methods go through the accessor and not the field.
ft::AdSdk& AdsController::adSdk() {
  if (!adSdk_) adSdk_ = &world().service<ft::AdSdk>();
  return *adSdk_;
}

ft::VideoAdSdk& AdsController::videoSdk() {
  if (!videoSdk_) videoSdk_ = &world().service<ft::VideoAdSdk>();
  return *videoSdk_;
}

ft::DeviceService& AdsController::device() {
  if (!device_) device_ = &world().service<ft::DeviceService>();
  return *device_;
}

void AdsController::awake() {
  AdsController* live = _instance.get();
  // Three cases pass this test and take over: no live controller, one of another world, or this
  // very object, already stored by Instance. Only a different controller in the same world makes
  // this one a duplicate.
  if (live && live != this && &live->world() == &world()) {
    // Leaving here keeps the duplicate from replacing the handle or being marked to survive scene
    // loads.
    world().destroy(gameObject());
    return;
  }
  _instance = this;
  world().dontDestroyOnLoad(gameObject());
  if (!unitIdsRead_) readUnitIds();
}

void AdsController::start() {
  // A second controller is on its way out (destruction is carried out at the
  // frame's end).
  if (_instance.get() != this) return;

  rewardBasedVideo = &adSdk().rewardedVideo();
  // The rewarded video belongs to the SDK service and can outlive this controller, so the callback
  // holds a handle and not a bare pointer. A reward that arrives after the controller is gone does
  // nothing.
  rewardBasedVideo->onRewarded = [self = ft::Handle<AdsController>(this)] {
    if (self) self->RewaredVideoResult();
  };

  // Each banner is hidden right after its request, so that starting the game does not put one on
  // screen; the show methods reveal it later.
  RequestBanner();
  HideBanner();
  RequestBannerNative();
  HideBannerNative();

  RequestInterstitial();
  RequestRewardBasedVideo();

  auto& video = videoSdk();
  // VantaID is filled by now, by the prepared step or by awake. The test matters because the
  // service belongs to the world and may have been initialised through an earlier controller.
  if (!video.isInitialized()) video.initialize(VantaID);
}

void AdsController::onDestroy() {
  // The SDK keeps track of live interstitials; let it forget ours.
  if (interstitial) interstitial->destroy();
  if (bannerView) bannerView->destroy();
  if (bannerViewNative) bannerViewNative->destroy();
  // A duplicate has a null pointer here, because its start returned early. The handle test also
  // keeps a controller that was replaced from clearing the callback of its successor.
  if (rewardBasedVideo && _instance.get() == this) rewardBasedVideo->onRewarded = nullptr;
}

void AdsController::RequestBanner() {
  // The old banner is destroyed through the SDK before its pointer is overwritten, so a repeated
  // request does not leave it behind.
  if (bannerView) bannerView->destroy();
  bannerView = adSdk().createBanner(BannerID, ft::AdSize::Banner, ft::AdPosition::TopLeft);
  (void)request();
  bannerView->load();
}

void AdsController::RequestBannerNative() {
  if (bannerViewNative) bannerViewNative->hide();
  bannerViewNative =
      adSdk().createBanner(BannerID, ft::AdSize::MediumRectangle, ft::AdPosition::Top);
  (void)request();
  bannerViewNative->load();
}

void AdsController::ShowBanner() {
  if (bannerView) bannerView->show();
}

void AdsController::HideBanner() {
  if (bannerView) bannerView->hide();
}

void AdsController::ShowBannerNative() {
  world().log().info("showNative");
  if (bannerViewNative) bannerViewNative->show();
}

void AdsController::HideBannerNative() {
  world().log().info("Hidenative");
  if (bannerViewNative) bannerViewNative->hide();
}

void AdsController::RequestInterstitial() {
  // An earlier interstitial is given up even if it was loaded and not yet shown. The new one
  // cannot be shown until isLoaded reports true.
  if (interstitial) interstitial->destroy();
  interstitial = adSdk().createInterstitial(InterstitialID);
  (void)request();
  interstitial->load();
}

void AdsController::RequestRewardBasedVideo() {
  (void)request();
  // Unlike the banners and interstitials, the rewarded video is one object kept by the SDK, so a
  // request loads into it again and nothing is created or destroyed here.
  adSdk().rewardedVideo().load(RewardedVideoID);
}

bool AdsController::videoPlacementReady() { return videoSdk().isReady(); }

void AdsController::ShowInterstitial() {
  // A loaded interstitial wins and returns without a new request. Otherwise a ready video is
  // tried, but only above the memory limit: a device reporting 2048 MB gets none, one reporting
  // 2049 MB does. With or without the video, a fresh interstitial is then requested for a later
  // call.
  if (interstitial && interstitial->isLoaded()) {
    interstitial->show();
    return;
  }
  if (device().memorySizeMB() > kMemoryThresholdMB && videoPlacementReady()) videoSdk().show("");
  RequestInterstitial();
}

void AdsController::ShowInterstitialTolvi() {
  // There is no video to fall back on here, unlike in ShowInterstitial: without a loaded
  // interstitial this call only requests one and shows nothing.
  if (interstitial && interstitial->isLoaded())
    interstitial->show();
  else
    RequestInterstitial();
}

void AdsController::VantaAds() {
  // The video comes first whatever the memory size; the limit applies only inside
  // ShowInterstitial, which is the second choice.
  if (videoPlacementReady())
    videoSdk().show("");
  else
    ShowInterstitial();
}

void AdsController::ShowRewaredVideo() {
  auto& video = adSdk().rewardedVideo();
  if (video.isLoaded()) {
    video.show();
    // The next video is requested straight after the show call, while the reward of this one
    // arrives separately through onRewarded.
    RequestRewardBasedVideo();
  } else {
    RequestInterstitial();
  }
}

bool AdsController::isRewaredVideo() { return adSdk().rewardedVideo().isLoaded(); }

// Runs whatever event is stored at that moment. WatchVideo overwrites rewardFunction before it
// shows a video, so the reward goes to the button that asked last.
void AdsController::RewaredVideoResult() { rewardFunction.invoke(); }

void AdsController::ShowVideoGiveCash() {
  auto& video = videoSdk();
  if (!video.isReady()) return;
  // The result arrives after this method has returned, so the callback tests its handle before it
  // uses the controller.
  video.show(kRewardedPlacement, [self = ft::Handle<AdsController>(this)](ft::ShowResult r) {
    if (self) self->ResultAddCoins(r);
  });
}

void AdsController::ResultAddCoins(ft::ShowResult result) {
  // Failed and skipped videos end here without a log line; HandleShowResult is the path that
  // reports them.
  if (result == ft::ShowResult::Finished) payForFinishedVideo();
}

void AdsController::ResultAddCoins(int result) { ResultAddCoins(resultOf(result)); }

void AdsController::payForFinishedVideo() {
  const ft::Scene* scene = world().activeScene();
  // A video finished in another scene pays nothing, even if a level-selection screen is still
  // reachable through its handle.
  if (!scene || scene->name() != kHubScene) return;
  if (LevelSelection* screen = LevelSelection::instane.get()) screen->GiveVideoAddCoins();
}

void AdsController::ShowRewardedAd() {
  auto& video = videoSdk();
  if (!video.isReady("")) return;
  video.show(kRewardedPlacement, [self = ft::Handle<AdsController>(this)](ft::ShowResult r) {
    if (self) self->HandleShowResult(r);
  });
}

void AdsController::HandleShowResult(ft::ShowResult result) {
  // A false answer has already been logged where a message exists, so only the success line is
  // added below. Payment follows the same route as in ResultAddCoins.
  if (!logVideoResult(world().log(), result)) return;
  world().log().info("The ad was successfully shown.");
  payForFinishedVideo();
}

void AdsController::HandleShowResult(int result) { HandleShowResult(resultOf(result)); }

}  // namespace game
