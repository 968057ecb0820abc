#pragma once
// The full-screen panel of the advertisement on screen: marked as a test advertisement, with a
// countdown and a close button. It sits on its own canvas above every other and swallows the
// pointer, as a real advertisement covers the game.
#include <functional>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "services/ads/Advertisement.h"

namespace kravix {

class AdScreen : public Component {
  public:
    // Canvas order above any game canvas.
    static constexpr int kSortingOrder = 30000;

    // A new panel in its own object, kept across scene loads; `onClose` runs when the close
    // button is clicked while it may be.
    static AdScreen* Open(AdFormat format, std::string_view adUnitId,
                          std::function<void()> onClose);

    // Redraws the countdown: `remaining` seconds left; for a rewarded advertisement whether the
    // reward has been earned. A full-screen advertisement can be closed once its time is up, a
    // rewarded one at any time (early closing forfeits the reward).
    void Show(float remaining, bool rewardEarned);
    // The panel's object goes at the end of the frame.
    void Close();

    AdFormat format = AdFormat::Interstitial;
    Ref<Text> countdownText;
    Ref<Button> closeButton;
    Ref<Text> closeLabel;
};

}  // namespace kravix
