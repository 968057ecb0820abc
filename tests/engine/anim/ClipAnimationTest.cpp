/*
 * Plays small keyframed clips, written as inline JSON, through `ClipAnimation` and checks the
 * values it hands to its target. The fixture parses the set, adds both clips to a component and
 * installs callbacks that copy alpha, scale, position and colour into fields. A test calls `Play`,
 * moves time on and reads those fields. Time is stepped by hand with `Tick`, except in one test
 * that lets engine frames do it. The last two tests cover the parser's refusals and the clips the
 * game's own file must hold.
 */
#include "engine/anim/ClipAnimation.h"

#include <nlohmann/json.hpp>
#include "engine/anim/UiClip.h"
#include "engine/core/GameObject.h"
#include "tests/engine/core/CoreFixture.h"

namespace kravix {
namespace {

// Keys are pairs of time and value. Values between keys are expected to be linear, and the numbers
// in the tests follow from these, so changing a key means working them out again.
const char* kClips = R"({"clips": [
  {"name": "fade", "length": 0.5, "tracks": {"alpha": [[0, 1], [0.5, 0]]}},
  {"name": "pulse", "length": 0.8, "loop": true, "tracks": {
    "alpha": [[0, 0], [0.4, 1], [0.8, 0]],
    "scale": [[0, [1, 1, 1]], [0.4, [2, 2, 1]], [0.8, [1, 1, 1]]],
    "position": [[0, [0, 0, 0]], [0.8, [8, 0, 0]]],
    "color": [[0, [1, 0, 0, 1]], [0.8, [0, 0, 1, 1]]]}}
]})";

class ClipAnimationTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        std::string error;
        set = UiClipSet::Parse(nlohmann::ordered_json::parse(kClips), error);
        ASSERT_TRUE(set) << error;
        clips = GameObject::Create("banner")->AddComponent<ClipAnimation>();
        ASSERT_TRUE(clips->AddClips(*set, {"fade", "pulse"}));
        clips->SetTarget({[this](float a) { alpha = a; }, [this](const Vector3& s) { scale = s; },
                          [this](const Vector3& p) { position = p; },
                          [this](const Color& c) { color = c; }});
    }
    std::shared_ptr<UiClipSet> set;
    ClipAnimation* clips = nullptr;
    float alpha = -1.0f;
    Vector3 scale, position;
    Color color;
};

TEST_F(ClipAnimationTest, PlayOnceRunsToItsEndAndStops) {
    ASSERT_TRUE(clips->Play("fade"));
    EXPECT_EQ(alpha, 1.0f);  // the first values show at once
    clips->Tick(0.25f);
    EXPECT_NEAR(alpha, 0.5f, 1e-5f);
    EXPECT_TRUE(clips->IsPlaying("fade"));
    // 0.25 + 0.3 passes the 0.5 length, so the clip ends on its last key instead of running past
    // it.
    clips->Tick(0.3f);
    EXPECT_EQ(alpha, 0.0f);
    EXPECT_FALSE(clips->isPlaying());
    clips->Tick(0.3f);
    EXPECT_EQ(alpha, 0.0f);
}

TEST_F(ClipAnimationTest, LoopsAnimateEveryPropertyAndWrap) {
    ASSERT_TRUE(clips->Play("pulse"));
    // 2.0 seconds is two full cycles of 0.8 plus 0.4, the middle of the clip: alpha and scale
    // peak, position is half of 8 and the colour is halfway from red to blue.
    clips->Tick(0.8f * 2 + 0.4f);
    EXPECT_TRUE(clips->IsPlaying("pulse"));
    EXPECT_NEAR(alpha, 1.0f, 1e-4f);
    EXPECT_EQ(scale, Vector3(2, 2, 1));
    EXPECT_NEAR(position.x, 4.0f, 1e-3f);
    EXPECT_EQ(color, Color(0.5f, 0, 0.5f, 1));
}

TEST_F(ClipAnimationTest, ALoopSwitchedToOnceFinishesItsCycleAndStops) {
    clips->Play("pulse");
    clips->Tick(1.0f);  // 0.2 into the second cycle
    clips->SetLoop("pulse", false);
    EXPECT_FALSE(clips->IsLooping("pulse"));
    // Now 0.5 into the cycle: a quarter of the way from 1 at 0.4 down to 0 at 0.8, so alpha is
    // 0.75.
    clips->Tick(0.3f);
    EXPECT_TRUE(clips->IsPlaying("pulse"));
    EXPECT_NEAR(alpha, 0.75f, 1e-4f);
    clips->Tick(0.4f);
    EXPECT_FALSE(clips->isPlaying());
    EXPECT_EQ(alpha, 0.0f);  // stopped on the cycle's last values
    // Switched back to loop while finishing, it goes on.
    clips->SetLoop("pulse", true);
    clips->Play("pulse");
    clips->SetLoop("pulse", false);
    clips->Tick(0.6f);
    clips->SetLoop("pulse", true);
    clips->Tick(0.6f);  // 1.2 s: 0.4 into the second cycle
    EXPECT_TRUE(clips->IsPlaying("pulse"));
    EXPECT_NEAR(alpha, 1.0f, 1e-4f);
}

TEST_F(ClipAnimationTest, PlayRestartsStopHoldsAndUnknownNamesFail) {
    clips->Play("fade");
    clips->Tick(0.4f);
    clips->Play("fade");
    EXPECT_EQ(alpha, 1.0f);
    // Restarted, the fade is at 0.8 when stopped; a clip still running would reach 0.4 after the
    // next 0.2.
    clips->Tick(0.1f);
    clips->Stop();
    const float held = alpha;
    clips->Tick(0.2f);
    EXPECT_EQ(alpha, held);
    EXPECT_FALSE(clips->isPlaying());
    EXPECT_FALSE(clips->Play("nope"));
    EXPECT_TRUE(clips->Play());  // the first clip
    EXPECT_TRUE(clips->IsPlaying("fade"));
}

TEST_F(ClipAnimationTest, TheEngineTicksEnabledClipPlayers) {
    clips->Play("fade");
    Frames(15, 1.0f / 60.0f);
    EXPECT_NEAR(alpha, 0.5f, 1e-3f);
    clips->SetEnabled(false);
    // Another 0.25 seconds would take the fade to 0 if the disabled component were still ticked.
    Frames(15, 1.0f / 60.0f);
    EXPECT_NEAR(alpha, 0.5f, 1e-3f);
}

TEST_F(ClipAnimationTest, BadClipFilesAreRefused) {
    // In order: a zero length, an unknown track, a scale with two numbers, keys that go back in
    // time, a repeated name and no clip list. The test asks for some error text, not for its
    // wording.
    const char* bad[] = {
        R"({"clips": [{"name": "x", "length": 0, "tracks": {}}]})",
        R"({"clips": [{"name": "x", "length": 1, "tracks": {"size": [[0, 1]]}}]})",
        R"({"clips": [{"name": "x", "length": 1, "tracks": {"scale": [[0, [1, 1]]]}}]})",
        R"({"clips": [{"name": "x", "length": 1, "tracks": {"alpha": [[0.5, 1], [0.2, 0]]}}]})",
        R"({"clips": [{"name": "x", "length": 1}, {"name": "x", "length": 1}]})",
        R"({"nothing": 1})",
    };
    for (const char* text : bad) {
        std::string error;
        EXPECT_FALSE(UiClipSet::Parse(nlohmann::ordered_json::parse(text), error)) << text;
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(ClipAnimationTest, TheGameClipsLoad) {
    auto game = UiClipSet::Load("anim/ui");
    ASSERT_TRUE(game);
    for (const char* name : {"kills fade in", "kills fade out", "damage", "fade", "text appear",
                             "boxOpen", "boxOpenGold", "boxOpenGold2"})
        EXPECT_TRUE(game->Find(name)) << name;
    EXPECT_TRUE(game->Find("damage")->loop);
    EXPECT_FALSE(game->Find("kills fade out")->loop);
}

}  // namespace
}  // namespace kravix
