// AdConstants: the five ad kinds, the default try-next times and backfill
// priority, and the names of the notifications the ads services post.
#pragma once

#include <array>
#include <string_view>

namespace vl::ads {

namespace kind {
inline constexpr std::string_view kBanner = "banner";
inline constexpr std::string_view kInterstitial = "interstitial";
inline constexpr std::string_view kIncentivizedInterstitial = "incentivizedInterstitial";
inline constexpr std::string_view kMoreGames = "moreGames";
inline constexpr std::string_view kNative = "native";
}  // namespace kind

inline constexpr std::array<std::string_view, 5> kNetworkTypes = {kind::kBanner, kind::kInterstitial,
                                                                   kind::kIncentivizedInterstitial, kind::kMoreGames,
                                                                   kind::kNative};

// Milliseconds after which the next network is tried while one is preparing.
inline constexpr double kTryNextInterstitialMs = 5000;
inline constexpr double kTryNextIncentivizedMs = 30000;
inline constexpr double kDefaultBackfillPriority = 1000;

inline constexpr std::string_view kVLAdsWillStartVideo = "kVLAdsWillStartVideo";
inline constexpr std::string_view kVLAdsDidStopVideo = "kVLAdsDidStopVideo";
inline constexpr std::string_view kVLAdsIncentivizedInterstitialLoaded = "kVLAdsIncentivizedInterstitialLoaded";
inline constexpr std::string_view kVLAdsIncentivizedInterstitialUnavailable =
    "kVLAdsIncentivizedInterstitialUnavailable";
inline constexpr std::string_view kVLAdsIncentivizedInterstitialType = "kVLAdsIncentivizedInterstitialType";
inline constexpr std::string_view kVLInterstitialClosedEvent = "closedInterstitial";
inline constexpr std::string_view kMoreGamesClosedNotification = "kMoreGamesClosedNotification";
inline constexpr std::string_view kMoreGamesOpenedNotification = "kMoreGamesOpenedNotification";

inline constexpr std::string_view kWarningPrefix = "VLAds :: Warning :: ";

}  // namespace vl::ads
