#pragma once
// The training ground's exit: most visits get a full-screen advertisement on the way out.
#include <memory>
#include <string>

#include "engine/core/MonoBehaviour.h"
#include "services/ads/LeaveAd.h"

namespace kravix {

class Polygon : public MonoBehaviour {
  public:
    LeaveAd ad;
    // Where the exit leads.
    std::string exitScene = "sclad";

    // Seven visits in ten load an advertisement.
    void Start() override;
    // The exit button.
    void Click();
    void HandleOnAdClosed();

  private:
    void Leave();
};

}  // namespace kravix
