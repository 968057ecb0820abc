/*
 * Forwards the game's calls to the one AdsSystem, which holds all the state.
 */
#include "services/ads/MobileAds.h"

#include "services/ads/AdsSystem.h"

namespace kravix {

void MobileAds::Initialize(std::function<void()> onComplete) {
    AdsSystem::Get().Initialize(std::move(onComplete));
}

const AdSettings& MobileAds::settings() {
    return AdsSystem::Get().settings();
}

void MobileAds::SetSettings(const AdSettings& settings) {
    AdsSystem::Get().SetSettings(settings);
}

// Reads the environment again at each call, so a changed variable is picked up here.
void MobileAds::ResetSettings() {
    AdsSystem::Get().SetSettings(AdSettingsFromEnvironment());
}

bool MobileAds::IsShowingAd() {
    return AdsSystem::Get().IsShowing();
}

}  // namespace kravix
