#pragma once
// The stand-in network itself: answers requests after the configured delay, runs the panel of
// the advertisement on screen and hands every notification out at the start of a frame.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/math/Random.h"
#include "services/ads/AdSettings.h"
#include "services/ads/Advertisement.h"

namespace kravix {

class AdScreen;

namespace detail {

enum class AdPhase { Idle, Loading, Loaded, Showing, Destroyed };

struct AdState {
    AdFormat format = AdFormat::Interstitial;
    std::string adUnitId;
    // The handle; cleared when it goes away.
    Advertisement* owner = nullptr;
    AdPhase phase = AdPhase::Idle;
    // Unscaled seconds when the pending answer comes and when a loaded advertisement expires.
    double answerAt = 0.0;
    bool fills = false;
    double expiresAt = 0.0;
    // While showing.
    float remaining = 0.0f;
    bool rewardEarned = false;
    bool closeRequested = false;
    Ref<AdScreen> screen;
};

}  // namespace detail

class AdsSystem : public EngineSystem {
  public:
    // The one network of the process, joined to the engine's loop on first use.
    static AdsSystem& Get();

    const AdSettings& settings() const { return settings_; }
    void SetSettings(const AdSettings& settings);
    void Initialize(std::function<void()> onComplete);
    bool IsShowing() const;

    void Track(const std::shared_ptr<detail::AdState>& state);
    void Load(const std::shared_ptr<detail::AdState>& state, const AdRequest& request);
    void Show(const std::shared_ptr<detail::AdState>& state);
    void Destroy(detail::AdState& state);

    void OnFrameBegin() override;
    void OnReset() override;

  private:
    enum class Note { Loaded, FailedToLoad, Opening, FailedToShow, EarnedReward, Closed };
    struct Pending {
        std::weak_ptr<detail::AdState> ad;
        Note note;
        AdError error;
    };

    AdsSystem();
    void Post(const std::shared_ptr<detail::AdState>& state, Note note, AdError error = {});
    void Tick(const std::shared_ptr<detail::AdState>& state, double now, float delta);
    void Close(const std::shared_ptr<detail::AdState>& state);
    static void Deliver(detail::AdState& state, Note note, const AdError& error);

    AdSettings settings_;
    RandomSource random_;
    std::vector<std::weak_ptr<detail::AdState>> ads_;
    std::vector<Pending> pending_;
    std::vector<std::function<void()>> initCallbacks_;
};

}  // namespace kravix
