#pragma once
// Advertisements with short delays, recorders of what they report, and clicks on their panel.
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Selectable.h"
#include "services/ads/AdScreen.h"
#include "services/ads/MobileAds.h"
#include "tests/engine/ui/UiFixture.h"

namespace kravix {

// What one advertisement reported, in order.
struct AdLog {
    std::vector<std::string> notes;
    std::vector<AdError> errors;
    std::vector<Reward> rewards;

    void Attach(Advertisement& ad) {
        ad.onAdLoaded.AddListener([this] { notes.push_back("loaded"); });
        ad.onAdFailedToLoad.AddListener([this](const AdError& e) {
            notes.push_back("failedToLoad");
            errors.push_back(e);
        });
        ad.onAdOpening.AddListener([this] { notes.push_back("opening"); });
        ad.onAdFailedToShow.AddListener([this](const AdError& e) {
            notes.push_back("failedToShow");
            errors.push_back(e);
        });
        ad.onAdClosed.AddListener([this] { notes.push_back("closed"); });
    }
    void Attach(RewardedAd& ad) {
        Attach(static_cast<Advertisement&>(ad));
        ad.onUserEarnedReward.AddListener([this](const Reward& r) {
            notes.push_back("reward");
            rewards.push_back(r);
        });
    }
};

// The panel on the screen, if any.
inline AdScreen* Panel() {
    GameObject* go = GameObject::Find("TestAd");
    return go ? go->GetComponent<AdScreen>() : nullptr;
}

class AdsTest : public UiTest {
  protected:
    static constexpr float kDt = 0.1f;

    void SetUp() override {
        UiTest::SetUp();
        AdSettings s;
        s.loadDelay = 0.5f;
        s.interstitialCountdown = 3.0f;
        s.rewardedCountdown = 5.0f;
        s.expiry = 60.0f;
        MobileAds::SetSettings(s);
    }
    void TearDown() override {
        UiTest::TearDown();
        MobileAds::ResetSettings();
    }
    static void SetFill(double p) {
        AdSettings s = MobileAds::settings();
        s.fillProbability = p;
        MobileAds::SetSettings(s);
    }
    // Runs frames of kDt until `seconds` have passed.
    static void Wait(float seconds) { Frames(static_cast<int>(seconds / kDt + 0.5f), kDt); }

    // Clicks the panel's close button where it is drawn.
    void ClickClose() {
        AdScreen* panel = Panel();
        ASSERT_NE(panel, nullptr);
        Rect r = panel->closeButton->gameObject()->GetComponent<RectTransform>()->worldRect();
        Click(r.center());
    }
};

}  // namespace kravix
