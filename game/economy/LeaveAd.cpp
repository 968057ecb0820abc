/*
 * Loads an advertisement on request and sends every way out through Go, which starts the scene
 * change once. Leave stores the scene before showing, because the closed and failed-to-show
 * callbacks need it later.
 */
#include "game/economy/LeaveAd.h"

#include "game/economy/ScreenTexts.h"
#include "services/ads/AdSettings.h"

namespace kravix {

LeaveAd::~LeaveAd() {
    if (interstitial) interstitial->Destroy();
}

void LeaveAd::Request(float roll) {
    if (roll < 3.0f || interstitial) return;
    interstitial = std::make_shared<InterstitialAd>(kInterstitialAdUnitId);
    interstitial->onAdClosed.AddListener([this] { Go(); });
    interstitial->onAdFailedToShow.AddListener([this](const AdError&) { Go(); });
    interstitial->LoadAd();
}

void LeaveAd::Leave(std::string_view scene) {
    sceneName = scene;
    if (interstitial && interstitial->IsLoaded()) {
        interstitial->Show();
        return;
    }
    Go();
}

// A callback that arrives before Leave finds no scene name and does nothing.
void LeaveAd::Go() {
    // A second tap while the scene is already going does not queue another load.
    if (left_ || sceneName.empty()) return;
    left_ = true;
    if (interstitial) interstitial->Destroy();
    LeaveFor(sceneName);
}

}  // namespace kravix
