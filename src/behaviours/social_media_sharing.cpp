/*
 * Fills the share text and subject when the component is created, then passes them to the device
 * service when the button operation runs. Values set in the scene win over the build settings.
 */
#include "behaviours/social_media_sharing.h"

#include "platform/engine/content/content.h"
#include "platform/engine/core/world.h"
#include "platform/engine/device/device_service.h"
#include "platform/engine/reflect/reflect.h"

namespace game {

namespace {

constexpr std::string_view kShareTextSetting = "shareText";
constexpr std::string_view kShareSubjectSetting = "shareSubject";

const auto socialMediaSharingReflection =
    ft::reflect<SocialMedia_Sharing>("SocialMedia_Sharing")
        .field("AppstoreLink", &SocialMedia_Sharing::AppstoreLink)
        .field("name", &SocialMedia_Sharing::name)
        .op("ShareOnAllAppsInstalled", &SocialMedia_Sharing::ShareOnAllAppsInstalled);

}  // namespace

void SocialMedia_Sharing::awake() {
  const ft::Content* content = world().content();
  // Without content the fields stay as the scene left them, so an empty one is shared empty.
  if (!content) return;
  if (AppstoreLink.empty()) AppstoreLink = content->setting(kShareTextSetting);
  if (name.empty()) name = content->setting(kShareSubjectSetting);
}

void SocialMedia_Sharing::ShareOnAllAppsInstalled() {
  world().service<ft::DeviceService>().share(name, AppstoreLink);
}

}  // namespace game
