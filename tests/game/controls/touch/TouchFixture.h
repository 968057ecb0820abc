#pragma once
// The match controls built on a 1920 x 1080 screen (canvas scale 1), with pointer helpers that
// inject input and run a frame. Screen points have their origin at the bottom left.
#include "engine/core/GameObject.h"
#include "game/controls/layout/UISettings.h"
#include "game/controls/touch/ActionButtons.h"
#include "game/controls/touch/BombActivatorManager.h"
#include "game/controls/touch/ControlLook.h"
#include "game/controls/touch/ControlSprites.h"
#include "game/controls/touch/DesktopControls.h"
#include "game/controls/touch/FloatingJoystick.h"
#include "game/controls/touch/InfoTextBar.h"
#include "game/controls/touch/PointerCapture.h"
#include "game/controls/touch/SimpleButtons.h"
#include "game/controls/touch/TouchControls.h"
#include "game/controls/touch/ZoneButtons.h"
#include "game/controls/touch/pauseBut.h"
#include "game/controls/touch/playerRotating.h"
#include "tests/engine/ui/UiFixture.h"

namespace kravix {

class TouchTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        PointerCapture::SetCaptured(false);
        layout = *UISettings::Shared();
        scoreboard = GameObject::Create("scoreboard", root);
        scoreboard->SetActive(false);
        c = BuildTouchControls(root, layout, scoreboard);
        Frames(1);
    }
    void TearDown() override {
        UiTest::TearDown();
        PointerCapture::SetCaptured(false);
    }

    // Where the stick is pressed in most tests, and its zones above it.
    static constexpr Vector2 kStick{300.0f, 250.0f};
    static Vector2 SlideZone() { return kStick + Vector2{0, FloatingJoystick::kSlideRaise}; }
    static Vector2 RunZone() { return kStick + Vector2{0, FloatingJoystick::kRunRaise}; }

    // The screen point at the centre of a control.
    static Vector2 CentreOf(Component* control) {
        const Vector3 p = control->transform()->position();
        return {p.x, p.y};
    }
    static bool Shown(Component* control) { return control->gameObject()->activeInHierarchy(); }
    static bool Shown(const Ref<RectTransform>& r) { return r->gameObject()->activeInHierarchy(); }
    static bool Lit(const Ref<Image>& img) { return img->color == Color::white(); }
    static bool Dim(const Ref<Image>& img) {
        return img->color == Color(1.0f, 1.0f, 1.0f, kDimAlpha);
    }

    FloatingJoystick& joy() { return *c.joysMove; }
    // Makes the main fire button static at its layout place, as SetButtonSettings would.
    void StaticFire() {
        c.fire->isStatic = true;
        c.fire->gameObject()->SetActive(true);
    }
    void UseSecondFire() {
        c.fire1->isActive = true;
        c.fire1->gameObject()->SetActive(true);
    }

    UISettings layout;
    GameObject* scoreboard = nullptr;
    TouchControls c;
};

}  // namespace kravix
