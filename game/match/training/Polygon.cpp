#include "game/match/training/Polygon.h"

#include "engine/core/SceneManager.h"
#include "engine/math/Random.h"
#include "game/match/scenes/SessionManager.h"
#include "services/ads/AdSettings.h"
#include "services/ads/Advertisement.h"

namespace kravix {

void Polygon::Start() {
    if (Random::Range(0.0f, 10.0f) < 3.0f) return;
    interstitial = std::make_shared<InterstitialAd>(kInterstitialAdUnitId);
    interstitial->onAdClosed.AddListener([this] { HandleOnAdClosed(); });
    // An advertisement that cannot be shown must not keep the player here.
    interstitial->onAdFailedToShow.AddListener([this](const AdError&) { HandleOnAdClosed(); });
    interstitial->LoadAd();
}

void Polygon::OnDestroy() {
    if (interstitial) interstitial->Destroy();
}

void Polygon::Click() {
    if (interstitial && interstitial->IsLoaded()) {
        interstitial->Show();
        return;
    }
    if (interstitial) {
        interstitial->Destroy();
        interstitial.reset();
    }
    Leave();
}

void Polygon::HandleOnAdClosed() {
    if (interstitial) interstitial->Destroy();
    Leave();
}

void Polygon::Leave() {
    // A second tap while the scene is already going does not queue another load.
    if (left_) return;
    left_ = true;
    if (SessionManager* s = SessionManager::singleton())
        s->LoadSceneAsyncSingle(exitScene);
    else
        SceneManager::LoadSceneAsync(exitScene);
}

}  // namespace kravix
