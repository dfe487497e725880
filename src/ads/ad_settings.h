#pragma once
// Keys of the build settings (content/settings.json) that hold the advertising networks'
// identifiers. The values belong to the build, never to the code.

#include <string_view>

namespace game::settings {

inline constexpr std::string_view BannerUnit = "adBannerUnitId";
inline constexpr std::string_view InterstitialUnit = "adInterstitialUnitId";
inline constexpr std::string_view RewardedVideoUnit = "adRewardedVideoUnitId";
inline constexpr std::string_view VideoAdsGame = "videoAdsGameId";

}  // namespace game::settings
