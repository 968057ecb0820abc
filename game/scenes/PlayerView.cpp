/*
 * Assembles the local player's whole view in one pass and returns it as a struct of references.
 * BuildPlayerView loads the camera values, builds the shoulder rig unless a mission is asked for,
 * then puts HUD, touch controls, scope and settings on one canvas. The order carries the wiring:
 * the controls need the HUD's scoreboard, the camera needs the controls' look pad, and the input
 * controller comes last because it takes references to all of them. The rig and the settings
 * screen share one CamerValues object.
 */
#include "game/scenes/PlayerView.h"

#include <memory>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "game/character/camera/CamHandler.h"
#include "game/character/camera/CamerValues.h"
#include "game/character/camera/CameraHandler.h"
#include "game/character/camera/SniperScope.h"
#include "game/common/MultiplayerRoomState.h"
#include "game/controls/hud/Crosshair.h"
#include "game/controls/input/InputHandler.h"
#include "game/controls/input/Movement.h"
#include "game/controls/layout/UISettings.h"
#include "game/controls/settings/SettingsScreen.h"
#include "game/controls/settings/Settinhs.h"
#include "game/controls/touch/SimpleButtons.h"
#include "game/controls/touch/playerRotating.h"

namespace kravix {
namespace {

// The three levels, rig, pivot and eye, let the handler move each one separately. `values` is
// taken by value, so moving it into the handler leaves the caller's own pointer intact for the
// settings screen.
CameraHandler* BuildCameraRig(const PlayerReferences& refs, std::shared_ptr<CamerValues> values) {
    GameObject* rig = GameObject::Create("camera rig");
    auto* cam = rig->AddComponent<CameraHandler>();
    Transform* pivot = GameObject::Create("pivot", rig->transform())->transform();
    GameObject* eye = GameObject::Create("Main Camera", pivot);
    eye->tag = "MainCamera";
    // Close enough for the first-person and aimed weapon, whose stock reaches back past the eye.
    eye->AddComponent<Camera>()->nearClipPlane = 0.05f;
    eye->AddComponent<AudioListener>();
    cam->pivot = pivot;
    cam->camTrans = eye->transform();
    cam->shake = eye->AddComponent<CameraShake>();
    // These flags are taken from the soldier's references instead of being made here, which ties
    // the rig to the same state the rest of the player uses. Only isFirstActivate is created fresh
    // for this rig.
    cam->isLeftPivot = refs.isLeftPivot;
    cam->isAiming = refs.isAiming;
    cam->isCrouching = refs.isCrouching;
    cam->isSlide = refs.isSlide;
    cam->isFirstActivate = std::make_shared<BoolVariable>();
    // When no values could be loaded, the handler keeps whatever it was constructed with instead
    // of being overwritten with null.
    if (values) cam->values = std::move(values);
    return cam;
}

// The mission camera on its track beside the yard (z 2810 to 2825), at head height, turning to
// keep the soldier in view.
CamHandler* BuildMissionCamera(LookPad* pad) {
    GameObject* eye = GameObject::Create("Main Camera");
    eye->tag = "MainCamera";
    // The yaw of 90 degrees turns the eye from +z to +x, and the starting z of 2812 lies inside
    // the track's range.
    eye->transform()->SetPositionAndRotation({2199.0f, 2.2f, 2812.0f}, Quaternion::Euler(0, 90, 0));
    auto* camera = eye->AddComponent<Camera>();
    eye->AddComponent<AudioListener>();
    auto* c = eye->AddComponent<CamHandler>();
    c->camPos = eye->transform();
    c->cam = camera;
    // The pad has to exist already, so this camera is built after the touch controls, while the
    // shoulder rig is built before them and gets its pad later.
    c->joysRotate = pad;
    return c;
}

// The scope holder's children: the scope with its overlay, a spare, and the damage layer that
// the object pool puts its markers under.
SniperScope* BuildScope(Transform* canvas, Transform* damageParent) {
    RectTransform* holder = UiFactory::CreateRect("scope holder", canvas, Vector2::zero(), {});
    holder->Stretch();
    RectTransform* scopeRect =
        UiFactory::CreateRect("scope", holder->transform(), Vector2::zero(), {});
    scopeRect->Stretch();
    Image* overlay =
        UiFactory::CreateImage("scope overlay", scopeRect->transform(), Vector2::zero(), {},
                               nullptr, Color(0.0f, 0.0f, 0.0f, 0.0f));
    overlay->rectTransform()->Stretch();
    // The component sits on the scope rect and not on the overlay, so switching the overlay off
    // does not switch the scope off with it.
    auto* sc = scopeRect->gameObject()->AddComponent<SniperScope>();
    // Each of the three crosses is a 1080 square tinted 35 percent black with two 3-unit bars
    // through its centre. All start inactive, and `cross` keeps them in creation order.
    for (int i = 0; i < 3; ++i) {
        Image* cross = UiFactory::CreateImage("cross", overlay->transform(), Vector2::zero(),
                                              {1080, 1080}, nullptr, Color(0, 0, 0, 0.35f));
        UiFactory::CreateImage("h", cross->transform(), Vector2::zero(), {1080, 3}, nullptr,
                               Color::black());
        UiFactory::CreateImage("v", cross->transform(), Vector2::zero(), {3, 1080}, nullptr,
                               Color::black());
        cross->gameObject()->SetActive(false);
        sc->cross.emplace_back(cross->gameObject());
    }
    overlay->gameObject()->SetActive(false);
    UiFactory::CreateRect("spare", holder->transform(), Vector2::zero(), {});
    if (damageParent) damageParent->SetParent(holder->transform(), true);
    return sc;
}

// Takes the base type, so the same wiring serves InputHandler and Movement. The `switches` array
// counts from 0 and the fields from 1: switches[0] goes to switch1 and switches[5] to switch6.
void Wire(InputHandler* in, const TouchControls& c, const CombatHud& hud) {
    in->fire = c.fire;
    in->fire1 = c.fire1;
    in->switch1 = c.switches[0];
    in->switch2 = c.switches[1];
    in->switch3 = c.switches[2];
    in->switch4 = c.switches[3];
    in->switch5 = c.switches[4];
    in->switch6 = c.switches[5];
    in->aim = c.aim;
    in->reload = c.reload;
    in->sit = c.sit;
    in->switchView = c.switchView;
    in->jump = c.jump;
    in->jump2 = c.jump2;
    in->pivot = c.pivot;
    in->joysMove = c.joysMove;
    in->infoBar = c.infoBar;
    in->hb = c.hb;
    in->bb = c.bb;
    in->bline = c.bline;
    in->look = c.look;
    in->crosshair = hud.crosshair;
    in->crosshairAim = hud.crosshairAim;
}

}  // namespace

// `room.p_references` must be set before the call, in a mission too, because the HUD dereferences
// it in both modes.
PlayerView BuildPlayerView(const MultiplayerRoomState& room, bool mission) {
    PlayerView v;
    // The loader is registered first because the typed load on the next line depends on it.
    RegisterCamerValuesLoader();
    std::shared_ptr<CamerValues> values = Resources::Load<CamerValues>("camera/values");
    // The mission view's camera is a fixed follow camera instead of the shoulder rig.
    CameraHandler* cam = mission ? nullptr : BuildCameraRig(*room.p_references, values);
    v.camera = cam;

    Canvas* canvas = UiFactory::CreateCanvas("Canvas");
    Transform* ui = canvas->transform();
    v.canvas = ui;
    v.hud = BuildCombatHud(ui, *room.p_references);
    v.controls = BuildTouchControls(ui, *UISettings::Shared(), v.hud.scoreboard.get());
    if (cam) cam->joysRotate = v.controls.look.get();
    // Reparents the HUD's damage layer under the scope holder, so it needs the HUD built first.
    SniperScope* sc = BuildScope(ui, v.hud.damageParent.get());
    // The scoreboard covers the scope's layer with the damage arrows; the settings cover it.
    if (GameObject* board = v.hud.scoreboard.get()) board->transform()->SetParent(ui, false);

    // The layout is the same shared UISettings the touch controls were built from, and the camera
    // values are the rig's own object, so the screen works on live data and not on copies.
    SettingsScreenSetup setup;
    setup.layout = UISettings::Shared();
    setup.camera = values;
    setup.mixer = AudioMixer::Load("sounds/mixer");
    v.settings = BuildSettingsScreen(ui, setup);

    InputHandler* in = nullptr;
    if (mission) {
        auto* m = GameObject::Create("Movement")->AddComponent<Movement>();
        m->cameraHandler = BuildMissionCamera(v.controls.look.get());
        if (GameObject* cross = v.hud.crosshair.get())
            m->pricel = cross->AddComponent<CrosshairPosition>();
        in = m;
    } else {
        in = GameObject::Create("InputHandler")->AddComponent<InputHandler>();
    }
    // Null in a mission, where Movement uses its `cameraHandler` instead.
    in->camHandler = cam;
    in->sc = sc;
    in->settingBut = v.settings;
    Wire(in, v.controls, v.hud);
    // The mission view has a single view: no first/third-person button.
    if (mission && in->switchView) {
        // Must follow Wire, which sets this field. Hiding the object removes the button from the
        // screen, and clearing the reference makes the controller treat it as absent.
        in->switchView->gameObject()->SetActive(false);
        in->switchView = nullptr;
    }
    v.input = in;
    return v;
}

}  // namespace kravix
