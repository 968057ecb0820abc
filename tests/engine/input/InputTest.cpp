/*
 * Checks how raw input becomes per-frame state. Injected events wait in order until a frame
 * begins, which then applies them and sets phases and edges that hold for that frame. Some tests
 * call BeginFrame themselves; others feed SDL events through the input system and let whole engine
 * frames run. Input and screen state is global, so the fixture resets input on both sides of each
 * test and fixes the screen size.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Screen.h"
#include "tests/engine/core/CoreFixture.h"

namespace kravix {
namespace {

class InputTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        Input::Reset();
        // The pixel positions expected from normalised SDL fingers are worked out from this size.
        Screen::SetSize(1920, 1080);
    }
    void TearDown() override {
        Input::Reset();
        CoreTest::TearDown();
    }
};

TEST_F(InputTest, TouchGoesThroughItsPhasesOneFrameEach) {
    Input::InjectTouchDown(0, {100, 200});
    EXPECT_EQ(Input::touchCount(), 0) << "injected input waits for the next frame";
    Input::BeginFrame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(100, 200));

    Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);

    // Two moves before one frame merge into a single Moved phase. The delta runs from the last
    // frame's position, (130, 180) - (100, 200) = (30, -20), while rawPosition stays where the
    // finger first went down.
    Input::InjectTouchMove(0, {110, 190});
    Input::InjectTouchMove(0, {130, 180});
    Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(30, -20));
    EXPECT_EQ(Input::GetTouch(0).rawPosition, Vector2(100, 200));

    Input::InjectTouchUp(0, {130, 180});
    Input::BeginFrame();
    // A lifted finger stays in the list for the one frame that reports Ended, and is dropped by
    // the next.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Input::BeginFrame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, TapWithinOneFrameIsSeenAsDownThenUp) {
    Input::InjectTouchDown(3, {5, 5});
    // The release is held back a frame. If both were applied at once, a reader that polls once a
    // frame would miss the Began phase.
    Input::InjectTouchUp(3, {5, 5});
    Input::BeginFrame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Input::BeginFrame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(InputTest, TouchListKeepsOrderAndOutOfRangeGivesDefault) {
    // Finger 1 goes down first and so comes first: the list follows arrival, not finger id.
    Input::InjectTouchDown(1, {10, 10});
    Input::InjectTouchDown(0, {20, 20});
    Input::BeginFrame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 0);
    // An index outside the list gives a default touch. Its fingerId is 0, the same as a real first
    // finger, so the id alone does not tell them apart.
    EXPECT_EQ(Input::GetTouch(5).position, Vector2::zero());
    EXPECT_EQ(Input::GetTouch(-1).fingerId, 0);

    Input::InjectTouchUp(1, {10, 10});
    // The first frame reports Ended and the second removes the touch.
    Input::BeginFrame();
    Input::BeginFrame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0) << "the remaining finger moves up the list";
}

TEST_F(InputTest, PointerThatNoLongerIndexesATouchFallsBackToTheMouse) {
    Input::InjectMouseMove({7, 8});
    Input::InjectTouchDown(0, {100, 100});
    Input::InjectTouchDown(1, {200, 200});
    Input::BeginFrame();
    // The argument is an index into the touch list, not a finger id. It matters below, where the
    // finger with id 1 is found at index 0 after the other has gone.
    EXPECT_EQ(Input::PointerPosition(1), Vector2(200, 200));
    EXPECT_EQ(Input::PointerPosition(-1), Vector2(7, 8)) << "the mouse's own pointer id";
    Input::InjectTouchUp(0, {100, 100});
    Input::BeginFrame();
    Input::BeginFrame();
    EXPECT_EQ(Input::PointerPosition(0), Vector2(200, 200)) << "index 0 is now the other finger";
    EXPECT_EQ(Input::PointerPosition(1), Vector2(7, 8));
}

TEST_F(InputTest, MouseButtonsAndKeysReportEdgesForOneFrame) {
    Input::InjectMouseMove({640, 360});
    Input::InjectMouseButton(0, true);
    Input::InjectKey(KeyCode::Escape, true);
    Input::BeginFrame();
    // Down is an edge seen for one frame, while GetMouseButton and GetKey hold until the release.
    // The back key here is the down edge of Escape.
    EXPECT_TRUE(Input::mousePresent());
    EXPECT_EQ(Input::mousePosition(), Vector2(640, 360));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::backKeyDown());
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));

    Input::BeginFrame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::backKeyDown());
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));

    Input::InjectMouseButton(0, false);
    Input::InjectKey(KeyCode::Escape, false);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    // A button or key outside the known range reads as not pressed.
    EXPECT_FALSE(Input::GetMouseButton(7));
    EXPECT_FALSE(Input::GetKey(KeyCode::Count));
}

TEST_F(InputTest, TypedTextLastsOneFrameAndKeepsItsOrderWithKeys) {
    // The three events take three frames, because one frame cannot show whether text came before
    // or after a key. Joining the two texts first would let Backspace delete the wrong letter.
    Input::InjectText("при");
    Input::InjectKey(KeyCode::Backspace, true);
    Input::InjectText("в");
    Input::BeginFrame();
    EXPECT_EQ(Input::inputString(), "при");
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Backspace)) << "the key waits until after the text";
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Backspace));
    EXPECT_EQ(Input::inputString(), "");
    Input::BeginFrame();
    EXPECT_EQ(Input::inputString(), "в");
    Input::BeginFrame();
    EXPECT_EQ(Input::inputString(), "");
}

TEST_F(InputTest, SdlFingersGetTheLowestFreeIdsAndScreenPoints) {
    InputSystem& sys = InputSystem::Install();
    // Builds a zeroed SDL event with only the finger fields set, and expects Translate to report
    // it as handled.
    const auto finger = [&](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        EXPECT_TRUE(sys.Translate(e));
    };
    // SDL's ids are arbitrary numbers, so they are mapped to small ones from 0 up. On a 1920 by
    // 1080 screen this finger lands at x = 0.25 * 1920 = 480 and y = (1 - 0.25) * 1080 = 810.
    finger(SDL_FINGERDOWN, 9001, 0.25f, 0.25f);
    finger(SDL_FINGERDOWN, 42, 0.5f, 0.5f);
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    // Normalised from the top-left becomes pixels from the bottom-left.
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(480, 810));

    finger(SDL_FINGERUP, 9001, 0.25f, 0.25f);
    // One frame for Ended and one for the removal, after which id 0 is free again.
    Frames(2);
    finger(SDL_FINGERDOWN, 7, 0.0f, 1.0f);
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 2);
    // The new finger is last in the list, since it came last, yet has the lowest free id.
    EXPECT_EQ(Input::GetTouch(1).fingerId, 0) << "a new finger reuses the freed id";
    EXPECT_EQ(Input::GetTouch(1).position, Vector2(0, 0));

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_AC_BACK;
    EXPECT_TRUE(sys.Translate(key));
    Frames(1);
    EXPECT_TRUE(Input::backKeyDown()) << "Android's back key is Escape";
}

TEST_F(InputTest, TheApplicationPauseChangesAtTheNextFrameOnce) {
    // The pause waits for a frame like any other input, so code running within a frame sees one
    // steady value. The changed flag is true only in the frame where the value flips.
    Input::InjectApplicationPause(true);
    EXPECT_FALSE(Input::applicationPaused());
    Input::BeginFrame();
    EXPECT_TRUE(Input::applicationPaused());
    EXPECT_TRUE(Input::applicationPauseChanged());
    Input::BeginFrame();
    EXPECT_TRUE(Input::applicationPaused());
    EXPECT_FALSE(Input::applicationPauseChanged());
    Input::InjectApplicationPause(false);
    Input::BeginFrame();
    EXPECT_FALSE(Input::applicationPaused());
    EXPECT_TRUE(Input::applicationPauseChanged());
}

TEST_F(InputTest, MinimisingOrLosingFocusPausesTheApplication) {
    InputSystem& sys = InputSystem::Install();
    struct Case {
        Uint32 type;
        Uint8 window;
        bool paused;
    };
    // Pausing and resuming events alternate, so each one must flip the state the previous one
    // left. An ignored event would show up as a mismatch.
    const Case cases[] = {
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED, true},
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED, false},
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST, true},
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED, false},
        {SDL_APP_WILLENTERBACKGROUND, 0, true},
        {SDL_APP_DIDENTERFOREGROUND, 0, false},
    };
    for (const Case& c : cases) {
        SDL_Event e{};
        e.type = c.type;
        e.window.event = c.window;
        EXPECT_TRUE(sys.Translate(e));
        Frames(1);
        EXPECT_EQ(Input::applicationPaused(), c.paused) << c.type << " " << int(c.window);
    }
}

}  // namespace
}  // namespace kravix
