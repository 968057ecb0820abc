#pragma once
// How the stand-in advertising network behaves: whether requests fill, how long loading and
// showing take. A run chooses the fill with KRAVIX_ADS ("always", "never" or a probability such
// as "0.5"); tests set everything through MobileAds::SetSettings.
#include <optional>
#include <string>
#include <string_view>

namespace kravix {

// The ad unit ids of this build (CMake cache variables KRAVIX_AD_UNIT_INTERSTITIAL and
// KRAVIX_AD_UNIT_REWARDED).
#ifndef KRAVIX_AD_UNIT_INTERSTITIAL
#define KRAVIX_AD_UNIT_INTERSTITIAL "ca-app-pub-3940256099942544/1033173712"
#endif
#ifndef KRAVIX_AD_UNIT_REWARDED
#define KRAVIX_AD_UNIT_REWARDED "ca-app-pub-3940256099942544/5224354917"
#endif
inline constexpr std::string_view kInterstitialAdUnitId = KRAVIX_AD_UNIT_INTERSTITIAL;
inline constexpr std::string_view kRewardedAdUnitId = KRAVIX_AD_UNIT_REWARDED;

struct AdSettings {
    // Chance that a request fills: 1 always, 0 never.
    double fillProbability = 1.0;
    // Seconds from a request to its answer (real time, not scaled by the game).
    float loadDelay = 1.0f;
    // Seconds before a full-screen advertisement can be closed.
    float interstitialCountdown = 5.0f;
    // Seconds a rewarded advertisement must be watched for its reward.
    float rewardedCountdown = 15.0f;
    // Seconds a loaded advertisement stays showable.
    float expiry = 3600.0f;
    // Seed of the fill draws, so probability runs repeat.
    unsigned seed = 20240601u;
};

// "always" 1, "never" 0, or a number from 0 to 1; nullopt for anything else.
std::optional<double> ParseAdFill(std::string_view text);
// The defaults with the fill of KRAVIX_ADS when it is set; a value that does not parse is
// logged and ignored.
AdSettings AdSettingsFromEnvironment();

}  // namespace kravix
