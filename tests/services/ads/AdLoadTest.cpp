/*
 * Tests how advertisements load: when the answer arrives, which event reports it, and when nothing
 * may be reported. The fixture sets a load delay of 0.5 s and steps frames of 0.1 s, so each Wait
 * falls clearly before or after that delay. AdLog records the events in order, which lets a test
 * check both what came and that nothing else did.
 */
#include "engine/core/Time.h"
#include "tests/services/ads/AdsFixture.h"

namespace kravix {
namespace {

using Strings = std::vector<std::string>;

TEST_F(AdsTest, FilledRequestLoadsAfterTheDelay) {
    InterstitialAd ad(kInterstitialAdUnitId);
    AdLog log;
    log.Attach(ad);
    ad.LoadAd();
    Wait(0.4f);
    // Four frames make 0.4 s, short of the 0.5 s delay; the next two pass it.
    EXPECT_FALSE(ad.IsLoaded());
    EXPECT_TRUE(log.notes.empty());
    Wait(0.2f);
    EXPECT_TRUE(ad.IsLoaded());
    EXPECT_EQ(log.notes, Strings{"loaded"});
    // A second request while loaded asks again; the advertisement is back after the delay.
    ad.LoadAd();
    EXPECT_FALSE(ad.IsLoaded());
    Wait(0.6f);
    EXPECT_TRUE(ad.IsLoaded());
    EXPECT_EQ(log.notes, (Strings{"loaded", "loaded"}));
}

TEST_F(AdsTest, GameTimeScaleDoesNotSlowTheNetwork) {
    // Stops scaled game time, so the load can finish only if its delay counts unscaled time.
    Time::timeScale = 0.0f;
    RewardedAd ad(kRewardedAdUnitId);
    ad.LoadAd();
    Wait(0.6f);
    EXPECT_TRUE(ad.IsLoaded());
}

TEST_F(AdsTest, UnfilledRequestFailsToLoad) {
    SetFill(0.0);
    RewardedAd ad(kRewardedAdUnitId);
    AdLog log;
    log.Attach(ad);
    ad.LoadAd();
    ad.LoadAd();  // one request at a time: this one is ignored
    Wait(1.0f);
    EXPECT_FALSE(ad.IsLoaded());
    // A single note for two calls shows that the second started no request of its own.
    ASSERT_EQ(log.notes, Strings{"failedToLoad"});
    EXPECT_EQ(log.errors[0].code, AdErrorCode::NoFill);
}

TEST_F(AdsTest, EmptyUnitIdIsAnInvalidRequest) {
    InterstitialAd ad("");
    AdLog log;
    log.Attach(ad);
    ad.LoadAd();
    EXPECT_TRUE(log.notes.empty());  // never inside the call
    Frames(1);
    ASSERT_EQ(log.notes, Strings{"failedToLoad"});
    EXPECT_EQ(log.errors[0].code, AdErrorCode::InvalidRequest);
}

TEST_F(AdsTest, FillProbabilityIsDrawnFromTheSeed) {
    SetFill(0.5);
    auto draw = [] {
        std::vector<std::unique_ptr<InterstitialAd>> ads;
        for (int i = 0; i < 200; ++i) {
            ads.push_back(std::make_unique<InterstitialAd>(kInterstitialAdUnitId));
            ads.back()->LoadAd();
        }
        Wait(0.6f);
        std::vector<bool> filled;
        for (auto& ad : ads)
            filled.push_back(ad->IsLoaded());
        return filled;
    };
    std::vector<bool> first = draw();
    int fills = static_cast<int>(std::count(first.begin(), first.end(), true));
    // With 200 draws at 0.5 the mean is 100 and the deviation about 7, so these bounds lie more
    // than four deviations out.
    EXPECT_GT(fills, 70);
    EXPECT_LT(fills, 130);
    SetFill(0.5);  // the same seed again
    EXPECT_EQ(draw(), first);
}

TEST_F(AdsTest, DestroyedOrDroppedAdvertisementStaysSilent) {
    // Declared before both advertisements, because their listeners hold a pointer to it.
    AdLog log;
    {
        InterstitialAd dropped(kInterstitialAdUnitId);
        log.Attach(dropped);
        dropped.LoadAd();
    }
    InterstitialAd destroyed(kInterstitialAdUnitId);
    log.Attach(destroyed);
    destroyed.LoadAd();
    Wait(0.2f);
    destroyed.Destroy();
    // Long enough for the load started before Destroy to have answered.
    Wait(1.0f);
    destroyed.LoadAd();
    destroyed.Show();
    Wait(1.0f);
    EXPECT_TRUE(log.notes.empty());
    EXPECT_TRUE(destroyed.IsDestroyed());
    EXPECT_FALSE(destroyed.IsLoaded());
}

TEST_F(AdsTest, InitializeCompletesOnTheNextFrame) {
    int done = 0;
    MobileAds::Initialize([&] { ++done; });
    EXPECT_EQ(done, 0);
    Frames(1);
    EXPECT_EQ(done, 1);
    Frames(3);
    EXPECT_EQ(done, 1);
}

}  // namespace
}  // namespace kravix
