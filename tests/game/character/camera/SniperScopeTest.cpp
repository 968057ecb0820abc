// The aiming zoom and the sniper scope overlay, and the track camera of its own scene.
#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/character/camera/CamHandler.h"
#include "game/character/camera/SniperScope.h"
#include "tests/engine/core/CoreFixture.h"

namespace kravix {
namespace {

// Checks two camera components by what they leave on a Camera, under hand-picked time steps.
// SniperScopeTest builds a main camera, an overlay with three crosses and the scope that drives
// them. Its usual path is Init, then AimSet to raise or lower the sight, then Frames, since the
// view changes over time. CamHandlerTest runs no frames and calls Tick itself, so the length of
// each step is known exactly.
class SniperScopeTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        GameObject* camObj = GameObject::Create("Main Camera");
        camObj->tag = "MainCamera";
        camera = camObj->AddComponent<Camera>();
        GameObject* holder = GameObject::Create("scope");
        overlay = GameObject::Create("scope overlay", holder->transform());
        overlay->SetActive(false);
        for (int i = 0; i < 3; ++i) {
            GameObject* c = GameObject::Create("cross", overlay->transform());
            scope_crosses.push_back(c);
        }
        // The camera and the overlay are not assigned to the component here, so it has to find
        // both itself. They are built first, before the frame below in which it starts.
        scope = holder->AddComponent<SniperScope>();
        for (GameObject* c : scope_crosses)
            scope->cross.emplace_back(c);
        scope->ignoreL = LayerMask::Of({0, 4});
        Frames(1);
    }
    float Fov() const { return camera->fieldOfView; }

    Camera* camera = nullptr;
    GameObject* overlay = nullptr;
    std::vector<GameObject*> scope_crosses;
    SniperScope* scope = nullptr;
};

TEST_F(SniperScopeTest, TheScopeTakesTheMainCameraWhenItStarts) {
    EXPECT_EQ(scope->mainCam.get(), camera);
    EXPECT_EQ(scope->overlay(), overlay);
}

TEST_F(SniperScopeTest, ZoomRunsAtSixTimesItsDistancePerSecond) {
    struct Case {
        int fov;
        float degreesPerSecond;
    };
    // The rate is six times the gap to the normal 60 degrees: 6 * (60 - 40) = 120, 6 * (60 - 20) =
    // 240 and 6 * (60 - 55) = 30.
    const Case cases[] = {{40, 120}, {20, 240}, {55, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fov);
        camera->fieldOfView = 60;
        scope->Init(c.fov);
        scope->AimSet(true, false);
        Frames(1, 0.05f);
        EXPECT_NEAR(Fov(), 60 - c.degreesPerSecond * 0.05f, 1e-3f);
        EXPECT_TRUE(scope->zooming());
        // Four frames make 0.2 s, longer than the zoom needs. For 40 degrees an unclamped zoom
        // would be at 60 - 120 * 0.2 = 36, so the exact match shows that it stops on its goal.
        Frames(3, 0.05f);
        EXPECT_FLOAT_EQ(Fov(), static_cast<float>(c.fov))
            << "a zoom takes about a sixth of a second";
        EXPECT_FALSE(scope->zooming());
        scope->AimSet(false, false);
        Frames(1, 0.05f);
        EXPECT_NEAR(Fov(), c.fov + c.degreesPerSecond * 0.05f, 1e-3f) << "zooming out";
        Frames(3, 0.05f);
        EXPECT_FLOAT_EQ(Fov(), 60.0f);
    }
}

TEST_F(SniperScopeTest, LoweringTheSightTwiceStillReturnsToTheNormalView) {
    scope->Init(40);
    scope->AimSet(true, false);
    Frames(1, 0.05f);
    scope->AimSet(false, false);
    // After one frame the view is at 54 degrees. The second call must not take that passing value
    // for the normal view, or the zoom would end there instead of at 60.
    scope->AimSet(false, false);
    Frames(10, 0.05f);
    EXPECT_FLOAT_EQ(Fov(), 60.0f);
    EXPECT_FALSE(scope->zooming());
}

TEST_F(SniperScopeTest, TheScopeComesUpAfterATenthOfASecond) {
    scope->Init(2, 15);
    EXPECT_FALSE(scope_crosses[0]->activeSelf());
    EXPECT_FALSE(scope_crosses[1]->activeSelf());
    EXPECT_TRUE(scope_crosses[2]->activeSelf());
    scope->AimSet(true, true);
    // Four frames reach 0.08 s and three more reach 0.14 s, so neither check sits on the 0.1 s
    // mark, where rounding could decide the result.
    Frames(4, 0.02f);
    EXPECT_FLOAT_EQ(Fov(), 60.0f);
    EXPECT_FALSE(overlay->activeSelf());
    Frames(3, 0.02f);
    EXPECT_FLOAT_EQ(Fov(), 15.0f);
    EXPECT_EQ(camera->cullingMask, LayerMask::Of({0, 4}));
    EXPECT_TRUE(overlay->activeSelf());

    scope->AimSet(false, true);
    // No frame runs between AimSet and these checks: the rise is delayed, but lowering restores
    // view, mask and overlay at once.
    EXPECT_FLOAT_EQ(Fov(), 60.0f);
    EXPECT_EQ(camera->cullingMask, LayerMask::Everything());
    EXPECT_FALSE(overlay->activeSelf());
}

TEST_F(SniperScopeTest, LoweringTheScopeBeforeItIsUpCancelsIt) {
    scope->Init(0, 15);
    scope->AimSet(true, true);
    Frames(2, 0.02f);
    scope->AimSet(false, true);
    // The scope was lowered at 0.04 s. These 0.2 s run past the moment it would have come up, so a
    // delay left pending would show.
    Frames(10, 0.02f);
    EXPECT_FLOAT_EQ(Fov(), 60.0f);
    EXPECT_EQ(camera->cullingMask, LayerMask::Everything());
    EXPECT_FALSE(overlay->activeSelf());
}

TEST_F(SniperScopeTest, AnUnknownScopeIdShowsNoCross) {
    scope->Init(1, 20);
    // Id 7 lies beyond the three crosses and must switch off the one that id 1 turned on, while
    // its zoom value is still taken.
    scope->Init(7, 20);
    for (GameObject* c : scope_crosses)
        EXPECT_FALSE(c->activeSelf());
    EXPECT_EQ(scope->FOV, 20);
}

class CamHandlerTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        Physics::ResetSettings();
        GameObject* camObj = GameObject::Create("track camera");
        camObj->tag = "MainCamera";
        camera = camObj->AddComponent<Camera>();
        handler = camObj->AddComponent<CamHandler>();
        handler->camPos = camObj->transform();
        handler->cam = camera;
        target = GameObject::Create("target")->transform();
        handler->target = target;
        pad = GameObject::Create("look pad")->AddComponent<LookPad>();
        handler->joysRotate = pad;
    }
    Camera* camera = nullptr;
    CamHandler* handler = nullptr;
    Transform* target = nullptr;
    LookPad* pad = nullptr;
};

TEST_F(CamHandlerTest, TheCameraSlidesAlongItsTrackWithinItsRange) {
    struct Case {
        float from, targetZ, dt, expected;
    };
    // In 0.1 s the camera covers half of the 5 units to 2820, which gives 2817.5. Targets far off
    // the track bring it only to 2825 or 2810 in the same time. The 0.5 s step lands on 2818
    // without overshooting.
    const Case cases[] = {
        {2815, 2820, 0.1f, 2817.5f},
        {2815, 3000, 0.1f, 2825},
        {2815, 0, 0.1f, 2810},
        {2812, 2818, 0.5f, 2818},
    };
    for (const Case& c : cases) {
        handler->camPos->SetPosition({1, 2, c.from});
        // The target differs from the camera in x and y too, so the checks below prove that only z
        // follows it.
        target->SetPosition({4, 0, c.targetZ});
        handler->Tick(c.dt);
        EXPECT_NEAR(handler->camPos->position().z, c.expected, 1e-2f);
        EXPECT_EQ(handler->camPos->position().x, 1.0f);
        EXPECT_EQ(handler->camPos->position().y, 2.0f);
    }
}

TEST_F(CamHandlerTest, TheCameraTurnsLevelTowardsItsTarget) {
    handler->camPos->SetPosition({0, 5, 2815});
    target->SetPosition({10, 0, 2815});
    // Four seconds of ticks let the turn settle. Looking straight at the target, 10 across and 5
    // down, would give a forward.y of about -0.45.
    for (int i = 0; i < 120; ++i)
        handler->Tick(1.0f / 30.0f);
    const Vector3 f = handler->camPos->forward();
    EXPECT_NEAR(f.y, 0.0f, 1e-3f) << "it looks level, not down at the target";
    EXPECT_GT(f.x, 0.99f);
}

TEST_F(CamHandlerTest, DraggingTheLookPadPicksAPointInTheScene) {
    handler->camPos->SetPosition({0, 0, 2815});
    target->SetPosition({0, 0, 2815 + 20});
    GameObject* wall = GameObject::Create("wall");
    wall->transform()->SetPosition({0, 0, 2815 + 10});
    wall->AddComponent<BoxCollider>(Vector3{40, 40, 1});
    // No frame runs in this test, so the wall's placement is passed to physics by hand before a
    // pick can hit it.
    Physics::SyncTransforms();
    // The wall is centred 10 ahead and is 1 thick, so its near face is at 9.5.
    handler->rotatePos = {0, 0, 2815 + 9.5f};
    pad->Pressed = true;
    pad->TouchDist = {0, 0};
    // A zero time step lets the pad be handled while the camera, whose target is 20 ahead, has no
    // time to slide.
    handler->Tick(0.0f);
    EXPECT_TRUE(handler->onePress);
    EXPECT_NEAR(handler->rotatePos.z, 2815 + 9.5f, 1e-2f) << "picked the wall's face";
    const Vector2 start = handler->mousePos;
    pad->TouchDist = {40, 0};
    handler->Tick(0.0f);
    EXPECT_EQ(handler->mousePos, start + Vector2(40, 0));
    EXPECT_GT(handler->rotatePos.x, 0.1f) << "dragging right picks a point to the right";
    pad->Pressed = false;
    handler->Tick(0.0f);
    EXPECT_FALSE(handler->onePress);
}

}  // namespace
}  // namespace kravix
