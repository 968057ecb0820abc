#include "services/ads/LeaveAd.h"

#include "services/ads/AdSettings.h"

namespace kravix {

LeaveAd::~LeaveAd() {
    if (interstitial) interstitial->Destroy();
}

void LeaveAd::Request() {
    if (interstitial) return;
    interstitial = std::make_shared<InterstitialAd>(kInterstitialAdUnitId);
    interstitial->onAdClosed.AddListener([this] { Closed(); });
    interstitial->onAdFailedToShow.AddListener([this](const AdError&) { Closed(); });
    interstitial->LoadAd();
}

void LeaveAd::Leave(std::function<void()> go) {
    if (left_) return;
    go_ = std::move(go);
    if (interstitial && interstitial->IsLoaded()) {
        interstitial->Show();
        return;
    }
    Closed();
}

void LeaveAd::Closed() {
    // A second tap while the way on is already taken does not take it again.
    if (left_ || !go_) return;
    left_ = true;
    if (interstitial) interstitial->Destroy();
    go_();
}

}  // namespace kravix
