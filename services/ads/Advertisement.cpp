/*
 * Ties each advertisement handle to a state record it shares with AdsSystem. Commands are
 * forwarded to the system, while queries read the record directly, so an answer shows in IsLoaded
 * as soon as the phase changes.
 */
#include "services/ads/Advertisement.h"

#include "services/ads/AdsSystem.h"

namespace kravix {

Advertisement::Advertisement(AdFormat format, std::string_view adUnitId)
    : state_(std::make_shared<detail::AdState>()) {
    state_->format = format;
    state_->adUnitId = adUnitId;
    state_->owner = this;
    AdsSystem::Get().Track(state_);
}

// Destroy comes first, while owner still points here. Clearing owner afterwards tells whoever
// still holds the state that the handle is gone.
Advertisement::~Advertisement() {
    Destroy();
    state_->owner = nullptr;
}

AdFormat Advertisement::format() const {
    return state_->format;
}

const std::string& Advertisement::adUnitId() const {
    return state_->adUnitId;
}

void Advertisement::LoadAd(const AdRequest& request) {
    AdsSystem::Get().Load(state_, request);
}

bool Advertisement::IsLoaded() const {
    return state_->phase == detail::AdPhase::Loaded;
}

void Advertisement::Show() {
    AdsSystem::Get().Show(state_);
}

bool Advertisement::IsShowing() const {
    return state_->phase == detail::AdPhase::Showing;
}

void Advertisement::Destroy() {
    AdsSystem::Get().Destroy(*state_);
}

bool Advertisement::IsDestroyed() const {
    return state_->phase == detail::AdPhase::Destroyed;
}

Reward RewardedAd::GetRewardItem() const {
    return {"coins", 10.0};
}

}  // namespace kravix
