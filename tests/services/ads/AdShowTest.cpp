/*
 * Tests what happens from Show until the panel is gone: refusals, countdowns, rewards, closing and
 * destruction. The fixture sets countdowns of 3 s for interstitials and 5 s for rewarded
 * advertisements, and an expiry of 60 s. Tests load first, wait 0.6 s to pass the load delay, then
 * show and drive the panel by clicks and frames. AdLog holds the events in order, so comparing the
 * whole list also proves that no extra event came.
 */
#include "engine/core/SceneManager.h"
#include "tests/services/ads/AdsFixture.h"

namespace kravix {
namespace {

using Strings = std::vector<std::string>;

// Needs an exact match with one text under the panel, and is false when no panel is up.
bool PanelSays(std::string_view text) {
    AdScreen* panel = Panel();
    if (!panel) return false;
    for (Text* t : panel->gameObject()->GetComponentsInChildren<Text>())
        if (t->text() == text) return true;
    return false;
}

TEST_F(AdsTest, ShowFailsWhenNotLoadedExpiredOrAnotherIsOnScreen) {
    InterstitialAd first(kInterstitialAdUnitId), second(kInterstitialAdUnitId);
    AdLog log1, log2;
    log1.Attach(first);
    log2.Attach(second);
    first.Show();
    // A refusal is reported on the next frame, not inside Show.
    EXPECT_TRUE(log1.notes.empty());
    Frames(1);
    ASSERT_EQ(log1.notes, Strings{"failedToShow"});
    EXPECT_EQ(log1.errors[0].code, AdErrorCode::NotReady);

    first.LoadAd();
    second.LoadAd();
    Wait(0.6f);
    first.Show();
    second.Show();
    Frames(1);
    EXPECT_EQ(log1.notes, (Strings{"failedToShow", "loaded", "opening"}));
    ASSERT_EQ(log2.notes, (Strings{"loaded", "failedToShow"}));
    EXPECT_EQ(log2.errors[0].code, AdErrorCode::AlreadyShowing);
    EXPECT_TRUE(second.IsLoaded());  // still there for later

    Wait(61.0f);  // past the expiry
    // No click has closed the first advertisement, yet the error must be Expired and not
    // AlreadyShowing.
    second.Show();
    Frames(1);
    ASSERT_EQ(log2.notes.back(), "failedToShow");
    EXPECT_EQ(log2.errors.back().code, AdErrorCode::Expired);
    EXPECT_FALSE(second.IsLoaded());
}

TEST_F(AdsTest, InterstitialClosesOnlyAfterItsCountdown) {
    InterstitialAd ad(kInterstitialAdUnitId);
    AdLog log;
    log.Attach(ad);
    ad.LoadAd();
    Wait(0.6f);
    ad.Show();
    Frames(1);
    EXPECT_TRUE(ad.IsShowing());
    EXPECT_TRUE(MobileAds::IsShowingAd());
    EXPECT_TRUE(PanelSays("Тестовая реклама"));
    EXPECT_TRUE(PanelSays("Закрыть можно через 3 с"));
    // The button is not interactable yet, so this click must have no effect.
    ClickClose();
    Wait(1.0f);
    EXPECT_TRUE(ad.IsShowing());
    EXPECT_FALSE(Panel()->closeButton->IsInteractable());

    // Together with the second and the frame above, this takes the 3 s countdown to its end.
    Wait(2.0f);
    EXPECT_TRUE(Panel()->closeButton->IsInteractable());
    ClickClose();
    Frames(2);
    EXPECT_EQ(log.notes, (Strings{"loaded", "opening", "closed"}));
    EXPECT_EQ(Panel(), nullptr);
    EXPECT_FALSE(MobileAds::IsShowingAd());
    // Shown once: it must be loaded again before another show.
    EXPECT_FALSE(ad.IsLoaded());
}

TEST_F(AdsTest, RewardComesOnlyAfterTheCountdown) {
    RewardedAd ad(kRewardedAdUnitId);
    AdLog log;
    log.Attach(ad);
    ad.LoadAd();
    Wait(0.6f);
    ad.Show();
    Wait(4.5f);
    EXPECT_EQ(log.notes, (Strings{"loaded", "opening"}));
    // About half a second of the 5 s is left and the text says 1, so the remaining time is rounded
    // up.
    EXPECT_TRUE(PanelSays("Награда через 1 с"));
    Wait(1.0f);
    ASSERT_EQ(log.notes, (Strings{"loaded", "opening", "reward"}));
    EXPECT_EQ(log.rewards[0].type, "coins");
    EXPECT_EQ(log.rewards[0].amount, 10.0);
    EXPECT_TRUE(PanelSays("Награда получена"));
    Wait(5.0f);  // staying on does not pay again
    ClickClose();
    Frames(2);
    EXPECT_EQ(log.notes, (Strings{"loaded", "opening", "reward", "closed"}));
}

TEST_F(AdsTest, SkippingARewardedAdForfeitsTheReward) {
    RewardedAd ad(kRewardedAdUnitId);
    AdLog log;
    log.Attach(ad);
    ad.LoadAd();
    Wait(0.6f);
    ad.Show();
    // Only 2 s of the 5 s countdown, so the close button here skips the reward.
    Wait(2.0f);
    EXPECT_TRUE(PanelSays("Пропустить"));
    ClickClose();
    // Runs well past the moment the reward would have been due, to show that closing cancelled it.
    Wait(10.0f);
    EXPECT_EQ(log.notes, (Strings{"loaded", "opening", "closed"}));
}

TEST_F(AdsTest, PanelCoversTheGameUi) {
    int clicks = 0;
    // Fills the 1920 by 1080 area, so the click would reach it if the panel let clicks through.
    Button* game = UiFactory::CreateButton("Game", root, {0, 0}, {1920, 1080}, "play");
    game->onClick.AddListener([&] { ++clicks; });
    InterstitialAd ad(kInterstitialAdUnitId);
    ad.LoadAd();
    Wait(0.6f);
    ad.Show();
    Frames(1);
    Click(At(0, 0));
    EXPECT_EQ(clicks, 0);
}

TEST_F(AdsTest, ClosedHandlerMayDestroyTheAdAndLoadAScene) {
    int built = 0;
    SceneManager::RegisterScene("next", [&](Scene&) { ++built; });
    auto ad = std::make_unique<InterstitialAd>(kInterstitialAdUnitId);
    ad->onAdClosed.AddListener([&] {
        // Destroys the advertisement from inside its own event, so the code that raises onAdClosed
        // must not touch it afterwards.
        ad.reset();
        SceneManager::LoadScene("next");
    });
    ad->LoadAd();
    Wait(0.6f);
    ad->Show();
    Wait(3.5f);
    ClickClose();
    Frames(3);
    EXPECT_EQ(ad, nullptr);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(Panel(), nullptr);
}

TEST_F(AdsTest, DestroyWhileShowingTakesThePanelDownSilently) {
    RewardedAd ad(kRewardedAdUnitId);
    AdLog log;
    log.Attach(ad);
    ad.LoadAd();
    Wait(0.6f);
    ad.Show();
    Frames(1);
    ASSERT_NE(Panel(), nullptr);
    ad.Destroy();
    // Outlasts the 5 s countdown, so a reward or closing event left behind by Destroy would show
    // up in the log.
    Wait(6.0f);
    EXPECT_EQ(Panel(), nullptr);
    EXPECT_EQ(log.notes, (Strings{"loaded", "opening"}));
    EXPECT_FALSE(MobileAds::IsShowingAd());
}

TEST_F(AdsTest, PanelTakenDownBySomeoneElseCountsAsClosed) {
    InterstitialAd ad(kInterstitialAdUnitId);
    AdLog log;
    log.Attach(ad);
    ad.LoadAd();
    Wait(0.6f);
    ad.Show();
    Frames(1);
    ASSERT_NE(Panel(), nullptr);
    // Removes the panel without the close button; the advertisement has to notice and still report
    // that it closed, or its game would wait forever.
    Object::Destroy(Panel()->gameObject());
    Frames(3);
    EXPECT_EQ(log.notes, (Strings{"loaded", "opening", "closed"}));
    EXPECT_FALSE(ad.IsShowing());
}

}  // namespace
}  // namespace kravix
