// The training ground's exit with its advertisement, and the on-screen markers.
#include <memory>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/math/Random.h"
#include "engine/render/Camera.h"
#include "game/explosives/WayPoints.h"
#include "game/match/training/Polygon.h"
#include "services/ads/Advertisement.h"
#include "services/ads/MobileAds.h"
#include "tests/engine/core/CoreFixture.h"

namespace kravix {
namespace {

class TrainingPartsTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        builds = 0;
        // Counts how often the target scene is built, which tells one load from two.
        SceneManager::RegisterScene("exit target", [this](Scene&) { ++builds; });
        AdSettings s;
        // Without a delay an advertisement can be ready within a few frames.
        s.loadDelay = 0.0f;
        MobileAds::SetSettings(s);
    }
    void TearDown() override {
        CoreTest::TearDown();
        // The settings are static, so they are put back to keep them from reaching the next test.
        MobileAds::ResetSettings();
    }
    // A started exit that has an advertisement.
    Polygon* ExitWithAd() {
        // Whether an exit gets an advertisement is left to chance, about seven times in ten, so
        // exits are made until one has it. Fifty misses in a row are next to impossible, but the
        // result can be null and callers assert on it.
        for (int i = 0; i < 50; ++i) {
            auto* p = GameObject::Create("Polygon")->AddComponent<Polygon>();
            p->exitScene = "exit target";
            // The choice is made when the exit starts, which takes a frame.
            Frames(1);
            if (p->ad.interstitial) return p;
            // Exits without an advertisement are removed, so they cannot take part in the test.
            Object::Destroy(p->gameObject());
        }
        return nullptr;
    }
    // Lets a scene load that was asked for run to its end.
    int builds = 0;
    // Waits at most 30 frames and returns at once when no load is running, so it can also show
    // that the exit has not left.
    static bool Left() {
        for (int i = 0; i < 30 && SceneManager::isLoading(); ++i)
            Frames(1);
        return SceneManager::GetActiveScene().name == "exit target";
    }
};

TEST_F(TrainingPartsTest, SevenVisitsInTenLoadAnAdvertisement) {
    // A fixed seed makes the share repeatable.
    Random::InitState(7);
    std::vector<Polygon*> exits;
    for (int i = 0; i < 400; ++i)
        exits.push_back(GameObject::Create("Polygon")->AddComponent<Polygon>());
    Frames(1);
    int withAd = 0;
    for (Polygon* p : exits)
        withAd += p->ad.interstitial ? 1 : 0;
    // 400 x 0.7 = 280. The spread of such a count is about 9, so 30 allows more than three times
    // that.
    EXPECT_NEAR(withAd, 280, 30);
}

TEST_F(TrainingPartsTest, ALoadedAdvertisementIsShownBeforeLeaving) {
    Polygon* p = ExitWithAd();
    ASSERT_NE(p, nullptr);
    Frames(2);
    ASSERT_TRUE(p->ad.interstitial->IsLoaded());
    p->Click();
    Frames(2);
    EXPECT_TRUE(p->ad.interstitial->IsShowing());
    EXPECT_FALSE(SceneManager::isLoading());
    EXPECT_FALSE(Left());
    // The closing is reported by calling the handler directly, and only this lets the scene change
    // begin.
    p->HandleOnAdClosed();
    Frames(2);
    EXPECT_TRUE(Left());
}

TEST_F(TrainingPartsTest, AnAdvertisementNotYetLoadedIsDroppedAndTheExitGoesAtOnce) {
    // Nothing is ever filled, so the advertisement exists but cannot load. The settings have to be
    // in place before the exit asks for it.
    AdSettings never;
    never.fillProbability = 0.0;
    MobileAds::SetSettings(never);
    Polygon* p = ExitWithAd();
    ASSERT_NE(p, nullptr);
    // A second owner keeps the advertisement alive after the exit lets go of it, so its state can
    // still be read.
    std::shared_ptr<InterstitialAd> ad = p->ad.interstitial;
    p->Click();
    EXPECT_TRUE(ad->IsDestroyed());
    Frames(2);
    EXPECT_TRUE(Left());
}

TEST_F(TrainingPartsTest, AnExitWithoutAdvertisementLeavesOnceForTwoTaps) {
    auto* p = GameObject::Create("Polygon")->AddComponent<Polygon>();
    p->exitScene = "exit target";
    p->Click();
    // The second tap comes before the load has finished and must not start another.
    p->Click();
    EXPECT_TRUE(Left());
    EXPECT_EQ(builds, 1);
}

TEST_F(TrainingPartsTest, AMarkerFollowsItsTargetAndHidesBehindTheCamera) {
    GameObject* camObj = GameObject::Create("Main Camera");
    // The marker is never handed a camera, so the tag is what leads it to this one.
    camObj->tag = "MainCamera";
    Camera* cam = camObj->AddComponent<Camera>();
    GameObject* target = GameObject::Create("mine");
    target->transform()->SetPosition({0, 0, 10});
    GameObject* marker = GameObject::Create("marker");
    GameObject* child = GameObject::Create("child", marker->transform());
    auto* wp = marker->AddComponent<WayPoints>();
    wp->child = child;
    wp->offset = {0, 1, 0};
    wp->SetTarget(target->transform());
    Frames(1);
    // The offset is added in the world before projecting: (0, 0, 10) + (0, 1, 0) = (0, 1, 10).
    const Vector3 expected = cam->WorldToScreenPoint({0, 1, 10});
    EXPECT_NEAR(marker->transform()->position().x, expected.x, 0.01f);
    EXPECT_NEAR(marker->transform()->position().y, expected.y, 0.01f);
    EXPECT_TRUE(child->activeSelf());
    target->transform()->SetPosition({2, 0, -10});
    Frames(1);
    // Only the child is hidden. The marker itself stays active and keeps following, as the
    // position check below shows, so it can show the child again.
    EXPECT_FALSE(child->activeSelf());
    const Vector3 behind = cam->WorldToScreenPoint({2, 1, -10});
    EXPECT_NEAR(marker->transform()->position().x, behind.x, 0.01f);
}

}  // namespace
}  // namespace kravix
