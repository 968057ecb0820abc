#pragma once
// The full-screen advertisement a screen may show on the way out: asked for when the screen
// opens, shown when the player leaves if it has loaded, and the way on (`go`) taken when it
// closes. One that has not loaded by then is dropped and the way on taken at once; one that
// cannot be shown never keeps the player on the screen. A second leave does nothing.
#include <functional>
#include <memory>

#include "services/ads/Advertisement.h"

namespace kravix {

class LeaveAd {
  public:
    LeaveAd() = default;
    LeaveAd(const LeaveAd&) = delete;
    LeaveAd& operator=(const LeaveAd&) = delete;
    ~LeaveAd();

    // Asks for the advertisement, once.
    void Request();
    // Shows the loaded advertisement and takes `go` when it closes, or takes `go` now.
    void Leave(std::function<void()> go);
    // The shown advertisement has closed.
    void Closed();
    bool requested() const { return interstitial != nullptr; }

    std::shared_ptr<InterstitialAd> interstitial;

  private:
    std::function<void()> go_;
    bool left_ = false;
};

}  // namespace kravix
