#pragma once
// The advertising service as the game calls it.
#include <functional>

#include "services/ads/AdSettings.h"
#include "services/ads/Advertisement.h"

namespace kravix {

class MobileAds {
  public:
    // Starts the service; `onComplete` runs at the start of the next frame.
    static void Initialize(std::function<void()> onComplete = {});

    static const AdSettings& settings();
    // Takes effect for the next request; the fill draws restart from the settings' seed.
    static void SetSettings(const AdSettings& settings);
    // Back to the defaults and KRAVIX_ADS.
    static void ResetSettings();

    // An advertisement's panel is on the screen.
    static bool IsShowingAd();
};

}  // namespace kravix
