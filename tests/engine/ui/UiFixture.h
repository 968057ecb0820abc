#pragma once
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiSystem.h"
#include "tests/engine/core/CoreFixture.h"

namespace kravix {

// A 1920 x 1080 screen (canvas scale 1), the UI installed, and pointer helpers that inject input
// and run a frame.
class UiTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        Screen::SetSize(1920, 1080);
        UiSystem::Install();
        Input::Reset();
        canvas = UiFactory::CreateCanvas();
        root = canvas->transform();
    }
    void TearDown() override {
        CoreTest::TearDown();
        Input::Reset();
        Screen::SetSize(1920, 1080);
    }

    // Screen points of canvas positions: the canvas centre is the screen centre.
    static Vector2 At(float x, float y) { return {960.0f + x, 540.0f + y}; }

    void TouchDown(int id, Vector2 p) {
        Input::InjectTouchDown(id, p);
        Frames(1);
    }
    void TouchMove(int id, Vector2 p) {
        Input::InjectTouchMove(id, p);
        Frames(1);
    }
    void TouchUp(int id, Vector2 p) {
        Input::InjectTouchUp(id, p);
        Frames(1);
    }
    void MouseMove(Vector2 p) {
        Input::InjectMouseMove(p);
        Frames(1);
    }
    void Click(Vector2 p) {
        Input::InjectMouseMove(p);
        Input::InjectMouseButton(0, true);
        Frames(1);
        Input::InjectMouseButton(0, false);
        Frames(1);
    }

    Canvas* canvas = nullptr;
    Transform* root = nullptr;
};

}  // namespace kravix
