/*
 * Runs each advertisement through its phases, from request to answer, showing and closing. Load
 * and Show only change the state and queue notes; OnFrameBegin moves the tracked ads on and then
 * delivers the notes, so ad handlers never run inside the call that caused them. The system holds
 * the ads weakly and does not keep them alive. A state has to be passed to Track, or its loading
 * is never answered.
 */
#include "services/ads/AdsSystem.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/ui/UiSystem.h"
#include "services/ads/AdScreen.h"

namespace kravix {

using detail::AdPhase;
using detail::AdState;

AdsSystem& AdsSystem::Get() {
    // The initializer runs once, on the first call, so the system is created and registered with
    // the engine a single time.
    static AdsSystem* system = [] {
        auto* s = new AdsSystem();
        Engine::AddSystem(s);
        return s;
    }();
    return *system;
}

// random_ is seeded from settings_, so settings_ must stay declared before it in the class.
AdsSystem::AdsSystem() : settings_(AdSettingsFromEnvironment()), random_(settings_.seed) {}

void AdsSystem::SetSettings(const AdSettings& settings) {
    settings_ = settings;
    // Seeding again restarts the draws, so the same settings give the same run of fills. Requests
    // already loading keep the result and answer time they were given.
    random_.InitState(settings.seed);
}

void AdsSystem::Initialize(std::function<void()> onComplete) {
    // The callback waits for the next OnFrameBegin and runs once, however early or often this is
    // called.
    if (onComplete) initCallbacks_.push_back(std::move(onComplete));
}

bool AdsSystem::IsShowing() const {
    return std::any_of(ads_.begin(), ads_.end(), [](const std::weak_ptr<AdState>& w) {
        auto s = w.lock();
        return s && s->phase == AdPhase::Showing;
    });
}

// Call this once per state: duplicates are not filtered, and an ad listed twice would be ticked
// twice a frame and count down at double speed.
void AdsSystem::Track(const std::shared_ptr<AdState>& state) {
    std::erase_if(ads_, [](const std::weak_ptr<AdState>& w) { return w.expired(); });
    ads_.push_back(state);
}

void AdsSystem::Load(const std::shared_ptr<AdState>& state, const AdRequest&) {
    if (state->phase == AdPhase::Loading || state->phase == AdPhase::Showing ||
        state->phase == AdPhase::Destroyed)
        return;
    // A loaded advertisement is given up here, even if the new request then fails.
    state->phase = AdPhase::Idle;
    if (state->adUnitId.empty()) {
        Post(state, Note::FailedToLoad, {AdErrorCode::InvalidRequest, "Invalid ad unit id"});
        return;
    }
    const double p = settings_.fillProbability;
    // The result is drawn at the request, not at the answer. At 1 or above and at 0 or below no
    // random number is used, so only the chances in between advance the sequence.
    state->fills = p >= 1.0 || (p > 0.0 && random_.value() < p);
    state->answerAt = Time::unscaledTime + std::max(0.0f, settings_.loadDelay);
    state->phase = AdPhase::Loading;
}

// Every refusal except for a destroyed ad is reported as a note. An expired ad falls back to Idle
// and needs a new Load, while one blocked by another ad stays loaded and can be tried again.
void AdsSystem::Show(const std::shared_ptr<AdState>& state) {
    switch (state->phase) {
        case AdPhase::Destroyed:
            return;
        case AdPhase::Showing:
            Post(state, Note::FailedToShow, {AdErrorCode::AlreadyShowing, "The ad is showing"});
            return;
        case AdPhase::Idle:
        case AdPhase::Loading:
            Post(state, Note::FailedToShow, {AdErrorCode::NotReady, "The ad is not loaded"});
            return;
        case AdPhase::Loaded:
            break;
    }
    if (Time::unscaledTime >= state->expiresAt) {
        state->phase = AdPhase::Idle;
        Post(state, Note::FailedToShow, {AdErrorCode::Expired, "The ad has expired"});
        return;
    }
    if (IsShowing()) {
        Post(state, Note::FailedToShow,
             {AdErrorCode::AlreadyShowing, "Another ad is on the screen"});
        return;
    }
    UiSystem::Install();
    state->phase = AdPhase::Showing;
    state->rewardEarned = false;
    state->closeRequested = false;
    state->remaining = state->format == AdFormat::Rewarded ? settings_.rewardedCountdown
                                                           : settings_.interstitialCountdown;
    // The panel's callback must not keep the ad alive, so it holds a weak pointer. It only raises
    // a flag; the next Tick does the closing.
    std::weak_ptr<AdState> weak = state;
    AdScreen* screen = AdScreen::Open(state->format, state->adUnitId, [weak] {
        if (auto s = weak.lock()) s->closeRequested = true;
    });
    // Drawn at once, so the countdown and button state are right before the first Tick.
    screen->Show(state->remaining, false);
    state->screen = screen;
    Post(state, Note::Opening);
}

// Unlike Close, this posts no note, and notes already queued for the ad are dropped at delivery.
// The Destroyed phase is final: Load, Show and OnReset all leave it alone.
void AdsSystem::Destroy(AdState& state) {
    if (state.screen) state.screen->Close();
    state.screen.reset();
    state.phase = AdPhase::Destroyed;
}

void AdsSystem::Post(const std::shared_ptr<AdState>& state, Note note, AdError error) {
    pending_.push_back({state, note, std::move(error)});
}

void AdsSystem::Tick(const std::shared_ptr<AdState>& state, double now, float delta) {
    if (state->phase == AdPhase::Loading && now >= state->answerAt) {
        if (state->fills) {
            state->phase = AdPhase::Loaded;
            // Expiry counts from the answer, not from the request: asked at 10 with a delay of 1
            // and answered at 11, an ad with 3600 seconds of expiry lasts until 3611.
            state->expiresAt = now + settings_.expiry;
            Post(state, Note::Loaded);
        } else {
            state->phase = AdPhase::Idle;
            Post(state, Note::FailedToLoad, {AdErrorCode::NoFill, "No fill"});
        }
        return;
    }
    if (state->phase != AdPhase::Showing) return;
    // A panel taken down by someone else counts as closed.
    if (!state->screen || state->closeRequested) {
        // Closing is handled before the countdown, so a rewarded ad closed with 0.01 seconds left
        // earns nothing, even if this frame would have finished it.
        Close(state);
        return;
    }
    state->remaining = std::max(0.0f, state->remaining - delta);
    // The remaining time stays at 0 on later frames, so the flag is what keeps the reward to a
    // single note.
    if (state->format == AdFormat::Rewarded && !state->rewardEarned && state->remaining <= 0.0f) {
        state->rewardEarned = true;
        Post(state, Note::EarnedReward);
    }
    state->screen->Show(state->remaining, state->rewardEarned);
}

void AdsSystem::Close(const std::shared_ptr<AdState>& state) {
    if (state->screen) state->screen->Close();
    state->screen.reset();
    // Back to Idle, so the ad has to be loaded again before it can be shown again.
    state->phase = AdPhase::Idle;
    Post(state, Note::Closed);
}

void AdsSystem::OnFrameBegin() {
    const double now = Time::unscaledTime;
    const float delta = Time::unscaledDeltaTime;
    std::erase_if(ads_, [](const std::weak_ptr<AdState>& w) { return w.expired(); });
    // By index: an answer's handler may create advertisements.
    for (size_t i = 0; i < ads_.size(); ++i)
        if (auto s = ads_[i].lock()) Tick(s, now, delta);

    // The queue is moved out first, so a callback that calls Initialize adds to the next frame's
    // list instead of the one being walked.
    auto callbacks = std::move(initCallbacks_);
    initCallbacks_.clear();
    for (auto& fn : callbacks)
        fn();
    // Notes posted by the ticks above go out in this same frame; those posted by handlers during
    // delivery wait for the next one.
    auto due = std::move(pending_);
    pending_.clear();
    for (const Pending& p : due) {
        auto s = p.ad.lock();
        // Checked for each note, since an earlier handler in this loop may have destroyed the ad.
        // The locked pointer keeps the state alive while its handler runs.
        if (s && s->owner && s->phase != AdPhase::Destroyed) Deliver(*s, p.note, p.error);
    }
}

void AdsSystem::Deliver(AdState& state, Note note, const AdError& error) {
    Advertisement& ad = *state.owner;
    switch (note) {
        case Note::Loaded:
            ad.onAdLoaded.Invoke();
            break;
        case Note::FailedToLoad:
            ad.onAdFailedToLoad.Invoke(error);
            break;
        case Note::Opening:
            ad.onAdOpening.Invoke();
            break;
        case Note::FailedToShow:
            ad.onAdFailedToShow.Invoke(error);
            break;
        case Note::EarnedReward: {
            // Tick posts this note only for the rewarded format, so the owner of such a state has
            // to be a RewardedAd for the cast to hold.
            auto& rewarded = static_cast<RewardedAd&>(ad);
            rewarded.onUserEarnedReward.Invoke(rewarded.GetRewardItem());
            break;
        }
        case Note::Closed:
            ad.onAdClosed.Invoke();
            break;
    }
}

void AdsSystem::OnReset() {
    // The reset wipes every object, the panels too; the advertisements start over.
    for (auto& w : ads_)
        if (auto s = w.lock(); s && s->phase != AdPhase::Destroyed) {
            s->phase = AdPhase::Idle;
            s->screen.reset();
        }
    // A request still loading is dropped without an answer. The tracked list and the waiting
    // initialization callbacks are kept.
    pending_.clear();
}

}  // namespace kravix
