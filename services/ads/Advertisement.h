#pragma once
// Interstitial and rewarded advertisements of the stand-in network. An advertisement is loaded
// with a request, answers after the network's delay (loaded, or failed to load), and once loaded
// can be shown once: a full-screen panel marked as a test advertisement, with a countdown and a
// close button. Every notification arrives on the main thread between frames, never inside the
// call that caused it. Destroying an advertisement (or its handle) silences it and takes its
// panel down.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/UiEvent.h"

namespace kravix {

enum class AdFormat { Interstitial, Rewarded };

// The network's error codes, as the real one numbers them.
enum class AdErrorCode {
    InternalError = 0,
    InvalidRequest = 1,
    NoFill = 3,
    NotReady = 4,
    AlreadyShowing = 5,
    Expired = 6,
};

struct AdError {
    AdErrorCode code = AdErrorCode::InternalError;
    std::string message;
};

struct Reward {
    std::string type;
    double amount = 0.0;
};

// Targeting of a request; the default request asks for anything.
struct AdRequest {
    std::vector<std::string> keywords;
};

namespace detail {
struct AdState;
}

class Advertisement {
  public:
    Advertisement(const Advertisement&) = delete;
    Advertisement& operator=(const Advertisement&) = delete;
    virtual ~Advertisement();

    AdFormat format() const;
    const std::string& adUnitId() const;

    // Asks the network for an advertisement; ignored while a request is out, while showing and
    // after Destroy. A loaded advertisement is replaced by the answer.
    void LoadAd(const AdRequest& request = {});
    bool IsLoaded() const;
    // Shows it full-screen; onAdFailedToShow when it is not loaded, has expired, or another
    // advertisement is on screen.
    void Show();
    bool IsShowing() const;
    // Drops it: no more notifications, and its panel closes without onAdClosed.
    void Destroy();
    bool IsDestroyed() const;

    UiEvent<> onAdLoaded;
    UiEvent<const AdError&> onAdFailedToLoad;
    UiEvent<> onAdOpening;
    UiEvent<const AdError&> onAdFailedToShow;
    UiEvent<> onAdClosed;

  protected:
    Advertisement(AdFormat format, std::string_view adUnitId);

  private:
    friend class AdsSystem;
    std::shared_ptr<detail::AdState> state_;
};

class InterstitialAd : public Advertisement {
  public:
    explicit InterstitialAd(std::string_view adUnitId)
        : Advertisement(AdFormat::Interstitial, adUnitId) {}
};

class RewardedAd : public Advertisement {
  public:
    explicit RewardedAd(std::string_view adUnitId) : Advertisement(AdFormat::Rewarded, adUnitId) {}
    // What watching it to the end pays.
    Reward GetRewardItem() const;

    UiEvent<const Reward&> onUserEarnedReward;
};

}  // namespace kravix
