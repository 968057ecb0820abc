#include "game/controls/input/Movement.h"

#include "engine/render/Camera.h"
#include "game/character/camera/CamHandler.h"
#include "game/character/state/StatesManager.h"
#include "game/common/MultiplayerRoomState.h"
#include "game/controls/hud/Crosshair.h"
#include "game/controls/hud/PlayerUI.h"

namespace kravix {

void Movement::Init() {
    InputHandler::Init();
    StatesManager* st = states.get();
    if (!isInit || !st) return;
    // The soldier moves and animates in world axes.
    if (MultiplayerRoomState* r = room()) r->isMission = true;
    if (CamHandler* c = cameraHandler.get()) {
        c->target = st->transform();
        c->rotatePos = kStartAim;
    }
}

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
    if (const CamHandler* c = cameraHandler.get())
        st->inp.rotateDirection = c->rotatePos - st->transform()->position();
    InputHandler::AimPosition();
    if (CrosshairPosition* p = pricel.get()) p->SetPosition(st->inp.aimPosition);
}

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
    if (i >= 0) curP = i;
}

}  // namespace kravix
