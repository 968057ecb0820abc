#pragma once
// The training ground's exit: most visits get a full-screen advertisement on the way out.
#include <memory>
#include <string>

#include "engine/core/MonoBehaviour.h"

namespace kravix {

class InterstitialAd;

class Polygon : public MonoBehaviour {
  public:
    std::shared_ptr<InterstitialAd> interstitial;
    // Where the exit leads.
    std::string exitScene = "sclad";

    // Seven visits in ten load an advertisement.
    void Start() override;
    void OnDestroy() override;
    // The exit button.
    void Click();
    void HandleOnAdClosed();

  private:
    void Leave();
    bool left_ = false;
};

}  // namespace kravix
