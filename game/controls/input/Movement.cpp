/*
 * Takes the mission camera as the reference for steering, turning and aiming. An input read takes
 * the stick first, then runs the base's version, then sets sprintInput and pivotInput itself.
 * WriteMovement and AimPosition turn that state and the camera's rotatePos into the soldier's inp
 * fields, and both require states to be set. AimSet, ResetAim and the scope helpers share
 * aimInput, the weapon in hand and the scope object to decide which crosshair or overlay is on
 * screen.
 */
#include "game/controls/input/Movement.h"

#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "game/character/camera/CamHandler.h"
#include "game/character/camera/SniperScope.h"
#include "game/character/state/StatesManager.h"
#include "game/common/MultiplayerRoomState.h"
#include "game/common/PlayerReferences.h"
#include "game/controls/hud/Crosshair.h"
#include "game/controls/hud/PlayerUI.h"
#include "game/controls/layout/SetButtonSettings.h"
#include "game/controls/touch/ActionButtons.h"
#include "game/controls/touch/ControlLook.h"
#include "game/controls/touch/FloatingJoystick.h"
#include "game/controls/touch/SimpleButtons.h"

namespace kravix {

void Movement::Init() {
    // The base runs first because isInit is tested right after it; without that flag or without
    // states, neither the room nor the camera is touched.
    InputHandler::Init();
    StatesManager* st = states.get();
    if (!isInit || !st) return;
    // The soldier moves and animates in world axes.
    if (MultiplayerRoomState* r = room()) r->isMission = true;
    if (CamHandler* c = cameraHandler.get()) c->rotatePos = kStartAim;
}

void Movement::InitUI() {
    if (CamHandler* c = cameraHandler.get(); c && states) c->target = states->transform();
    InputHandler::InitUI();
}

void Movement::ApplyLayout(Settinhs& s, const LayoutControls& c) {
    SetButtonPositions(s, c);
}

void Movement::GetInpit_Update() {
    ReadMovement(1.0f);
    InputHandler::GetInpit_Update();
    // Only the run lock sprints here: the finger up on the run zone.
    const FloatingJoystick* j = joysMove.get();
    // Assigned after the base call, so whatever that call left in sprintInput is replaced; without
    // a joystick there is no sprint.
    sprintInput = j && j->isRunning;
    pivotInput = pivot && pivot->act;
}

// Consumes the press: the first call after a press returns true, the next returns false. The
// button's act must be cleared along with pivotInput, or the next GetInpit_Update would copy it
// back and the same press would count twice.
bool Movement::TakePivot() {
    if (!pivotInput) return false;
    pivotInput = false;
    if (pivot) pivot->act = false;
    return true;
}

// Follows weapon, hook and scope one link at a time; a gap anywhere gives null, the same answer as
// for a scope that is not a sniper one.
const WeaponPricel* Movement::SniperScopeInHand() const {
    const RuntimeWeapon* w = weap;
    const WeaponHook* hook = w ? w->w_hook.get() : nullptr;
    const WeaponPricel* scope = hook ? hook->w_scope.get() : nullptr;
    return scope && scope->sniper ? scope : nullptr;
}

bool Movement::SniperInHand() const {
    return SniperScopeInHand() != nullptr;
}

void Movement::SetupScope() {
    // Ordinary sights do not zoom the mission camera: only a sniper scope takes its view.
    if (const WeaponPricel* scope = SniperScopeInHand(); scope && sc)
        sc->Init(scope->scopeId, scope->FOV);
}

void Movement::LowerSniperScope() {
    if (sc) sc->AimSet(false, true);
}

// Acts only on a pending click. A negative weapon type and a grenade leave that click pending, and
// types from kMelee up go to the base. For the rest only the call with c false does the work and
// consumes the click; aimInput then picks the direction: true hides the normal crosshair and
// brings up the scope or the aiming crosshair, false undoes that.
void Movement::AimSet(bool c) {
    if (!aim || !aim->click) return;
    const int32_t t = WeaponTypeOf(weap);
    if (t < 0 || t == kGrenade) return;
    if (t >= kMelee) {
        InputHandler::AimSet(c);
        return;
    }
    if (c) return;
    aim->click = false;
    const bool sniper = SniperInHand();
    if (aimInput) {
        Show(crosshair.get(), false);
        if (!sniper)
            Show(crosshairAim.get(), true);
        else if (sc)
            sc->AimSet(true, true);
        return;
    }
    if (sniper)
        LowerSniperScope();
    else
        Show(crosshairAim.get(), false);
    Show(crosshair.get(), true);
}

// Unlike AimSet it needs no click. It returns early when the soldier is not aiming, so the
// crosshairs are switched back only if aiming had changed them.
void Movement::ResetAim() {
    PlayerReferences* r = refs();
    if (!r || !r->isAiming || !r->isAiming->value) return;
    r->isAiming->value = false;
    if (SniperInHand())
        LowerSniperScope();
    else
        Show(crosshairAim.get(), false);
    Show(crosshair.get(), true);
}

void Movement::AfterSwitch(bool firearm) {
    if (!firearm) shootInput = false;
}

void Movement::Shot() {
    // Clearing the flag alone would not last: GetInpit_Update sets it again from isRunning, hence
    // the joystick is deactivated below as well, unless it is still held (act is true).
    sprintInput = false;
    // A shot ends the run lock, or the soldier would sprint on between the shots of a burst.
    if (FloatingJoystick* j = joysMove.get(); j && j->isRunning && !j->act) j->Deactivate();
    InputHandler::Shot();
}

void Movement::RestartRound() {
    InputHandler::RestartRound();
    // Climbs two levels from the crosshair, to its panel and then to the panel's parent; a missing
    // level ends the search. Index 6 needs at least seven children, so a group of six is left
    // alone.
    Transform* panel = crosshair ? crosshair->transform()->parent() : nullptr;
    Transform* group = panel ? panel->parent() : nullptr;
    if (group && group->childCount() > kRoundChild)
        Show(group->GetChild(kRoundChild)->gameObject(), true);
}

void Movement::EndGame() {
    // The loop stops too: the soldier stands where the result screen put him.
    isInit = false;
    if (MultiplayerRoomState* r = room(); r && r->controller) r->controller->SetEnabled(false);
    HideHudGroups();
}

// Returns false and leaves both outputs untouched when there is no camera position. Otherwise dir
// has unit length: from a camera at (0, 10, 0) to a point at (0, 10, 5) it is (0, 0, 1).
bool Movement::AimRay(Vector3& origin, Vector3& dir) const {
    const CamHandler* c = cameraHandler.get();
    const Transform* camPos = c ? c->camPos.get() : nullptr;
    if (!camPos) return false;
    origin = camPos->position();
    // From the camera towards the dragged point, where the soldier turns.
    dir = (c->rotatePos - origin).normalized();
    return true;
}

void Movement::AimPosition() {
    StatesManager* st = states.get();
    // The turn direction is written before the base runs, and the crosshair is placed after it,
    // from the aimPosition that stands by then. The direction is the plain difference of two
    // positions and is not normalised.
    if (const CamHandler* c = cameraHandler.get())
        st->inp.rotateDirection = c->rotatePos - st->transform()->position();
    InputHandler::AimPosition();
    if (CrosshairPosition* p = pricel.get()) p->SetPosition(st->inp.aimPosition);
}

// Turns the stick by the camera's rotation: with the camera yawed by 180 degrees, a push forward
// (0, 0, 1) becomes (0, 0, -1), so the soldier still walks away from the viewer. Without a camera
// position the stick values pass through unrotated.
void Movement::WriteMovement() {
    StatesManager* st = states.get();
    const CamHandler* c = cameraHandler.get();
    const Transform* camPos = c ? c->camPos.get() : nullptr;
    Vector3 move(horizontal, 0.0f, vertical);
    if (camPos) move = camPos->rotation() * move;
    st->inp.horizontal = move.x;
    st->inp.vertical = move.z;
}

void Movement::StartKillCamera() {
    if (PlayerUI* plate = KillerPlate()) plate->Killer();
}

void Movement::SwitchCamera() {
    const int32_t i = NextMate();
    // A negative index means there is no mate to move to, so curP keeps its value.
    if (i >= 0) curP = i;
}

}  // namespace kravix
