#pragma once
// The full-screen advertisement the case and loot-box screens may show on the way out: asked for
// when the screen opens (seven times in ten), shown when the player leaves if it has loaded, and
// the next scene loads when it closes. An advertisement that cannot be shown never keeps the
// player on the screen.
#include <memory>
#include <string>
#include <string_view>

#include "services/ads/Advertisement.h"

namespace kravix {

class LeaveAd {
  public:
    LeaveAd() = default;
    LeaveAd(const LeaveAd&) = delete;
    LeaveAd& operator=(const LeaveAd&) = delete;
    ~LeaveAd();

    // `roll` is a uniform float in [0, 10]; below 3 no advertisement is asked for.
    void Request(float roll);
    // Shows the advertisement and loads `scene` when it closes, or loads it at once.
    void Leave(std::string_view scene);
    bool requested() const { return interstitial != nullptr; }

    std::shared_ptr<InterstitialAd> interstitial;
    std::string sceneName;

  private:
    void Go();
    bool left_ = false;
};

}  // namespace kravix
