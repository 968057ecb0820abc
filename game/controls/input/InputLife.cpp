// The input controller's side of a death in a match: the kill camera on the killer, the death
// panel after it, coming back (revive or respawn) and watching living team mates meanwhile.
#include "engine/core/GameObject.h"
#include "engine/physics/CharacterController.h"
#include "game/character/camera/CameraHandler.h"
#include "game/character/camera/SniperScope.h"
#include "game/character/rig/AnimatorHook.h"
#include "game/character/state/StatesManager.h"
#include "game/common/GameEvent.h"
#include "game/common/MatchController.h"
#include "game/common/MultiplayerRoomState.h"
#include "game/common/PlayerReferences.h"
#include "game/controls/hud/PlayerUI.h"
#include "game/controls/input/InputHandler.h"
#include "game/controls/settings/Settinhs.h"
#include "game/controls/touch/ActionButtons.h"
#include "game/controls/touch/ControlLook.h"
#include "game/controls/touch/InfoTextBar.h"
#include "game/controls/touch/SimpleButtons.h"

namespace kravix {
namespace {

// Moves the camera, HUD and named routines through the local soldier's death, return, round
// restart and match end. Death cancels the inputs, points the camera at the killer and starts a
// timer; that timer, or Res if it comes sooner, ends in KillKameraDeactivated, which does its work
// just while killerKamera is set. SwitchCamera and TeamPlayerExit walk the camera through living
// team mates, with curP remembering the registry index last watched. RestartRound and EndGame
// clear killerKamera directly, without telling the match.
AnimatorHook* Hook(const StatesManager& st) {
    return dynamic_cast<AnimatorHook*>(st.a_hook.get());
}

// Falls back from the rig's aim pivot to the camera anchor and then to the soldier's own
// transform, which is why RestoreCamera reads the result without a null check.
Transform* AimPivot(const StatesManager& st) {
    const AnimatorHook* h = Hook(st);
    if (h && h->aimPivot) return h->aimPivot.get();
    return st.camTransform ? st.camTransform.get() : st.transform();
}

void ShowParentOf(const Ref<switchBut>& b, bool on) {
    if (Transform* p = b ? b->transform()->parent() : nullptr) Show(p->gameObject(), on);
}

}  // namespace

PlayerUI* InputHandler::KillerPlate() const {
    const StatesManager* ks = Killer();
    return ks ? dynamic_cast<PlayerUI*>(ks->pUI.get()) : nullptr;
}

// A death by one's own id counts as having no killer, so callers must expect null and then leave
// the camera target alone. The pointer belongs to the room's player entry and is looked up again
// at each use, since the killer may have left meanwhile.
StatesManager* InputHandler::Killer() const {
    const PlayerReferences* r = refs();
    const StatesManager* st = states.get();
    if (!r || !r->killerId || !st || r->killerId->value == st->NetID || !room_) return nullptr;
    std::shared_ptr<PlayerContainer2> killer = room_->GetPlayer(r->killerId->value);
    return killer ? killer->states.get() : nullptr;
}

void InputHandler::Death() {
    StatesManager* st = states.get();
    if (!st) return;
    ResetInputs(true);
    ShowParentOf(switch1, false);
    StartKillCamera();
    StopCoroutine("Grenade");
    // A non-zero grenadeTime means a grenade is still in the hand: HoldGrenade sets it, and the
    // throw and the burst in hand both clear it.
    if (grenadeTime != 0.0f) DropHeldGrenade();
    crouchInput = false;
    if (sit) sit->Deactivate();
    // The name lets Res stop this timer when the soldier is back before the five seconds are over.
    StartCoroutine(KillKameraDeact(), "KillKameraDeact");
    UpdatePlayerReferences();
}

void InputHandler::StartKillCamera() {
    const StatesManager* st = states.get();
    CameraHandler* cam = camHandler.get();
    if (StatesManager* killer = Killer()) {
        if (PlayerUI* plate = KillerPlate()) plate->Killer();
        if (cam) cam->target = AimPivot(*killer);
    }
    if (!cam) return;
    // The kill camera is seen from behind, also when the player plays in first person.
    if (cam->isFirstPerson) cam->SetFirstPerson();
    if (AnimatorHook* h = Hook(*st); h && weap) h->SetFirstPerson(false, *weap, false);
    // Set even without a killer, because KillKameraDeactivated returns early without this flag and
    // would then never reach the match's own KillKameraDeact.
    cam->killerKamera = true;
}

void InputHandler::DropHeldGrenade() {
    // The time left of the fuse, not a fresh one: with rT at 4 and currentAmount at 1.5, the
    // dropped grenade bursts after 2.5 seconds.
    const float fuse = infoBar ? infoBar->rT - infoBar->currentAmount : kGrenadeFuse;
    if (weap) weap->curAmmo = 0;
    grenadeTime = 0.0f;
    if (switch1) switch1->click = true;
    isShooting = false;
    int32_t id = 0;
    MatchController* game = mGame.get();
    if (game && CheckGrenade(id)) {
        // It falls from the hand with its fuse still running.
        game->Grenade(GrenadeHook(), Vector3::zero(), states->NetID, id);
        StartCoroutine(GrenadeExp(id, fuse));
    } else if (switch6) {
        Show(switch6->gameObject(), true);
    }
}

Routine InputHandler::KillKameraDeact() {
    co_await WaitForSeconds{kKillCameraTime};
    KillKameraDeactivated();
}

void InputHandler::KillKameraDeactivated() {
    CameraHandler* cam = camHandler.get();
    StatesManager* st = states.get();
    // Makes a second call harmless. If the timer has already run out, the later call from Res
    // stops here and the match is not told twice.
    if (!cam || !st || !cam->killerKamera) return;
    if (Killer()) {
        if (PlayerUI* plate = KillerPlate()) plate->Deact(false);
        cam->target = AimPivot(*st);
    }
    cam->killerKamera = false;
    MatchController* game = mGame.get();
    if (game && !game->roundEnd) game->KillKameraDeact();
}

void InputHandler::Res() {
    StatesManager* st = states.get();
    if (!st) return;
    // Left running, the old timer would cut into the next death: killed at 0 s, revived at 2 s and
    // killed again at 4 s, the second kill camera would end at 5 s, after one second.
    StopCoroutine("KillKameraDeact");
    KillKameraDeactivated();
    RestoreCamera();
    if (PlayerReferences* r = refs(); r && r->e_StopDelay) r->e_StopDelay->Raise();
    if (Transform* panel = crosshair ? crosshair->transform()->parent() : nullptr)
        Show(panel->gameObject(), true);
    ShowParentOf(switch1, true);
    if (weap && st->CheckReload(*weap)) StartReloadProgress();
}

void InputHandler::RestoreCamera() {
    const StatesManager* st = states.get();
    CameraHandler* cam = camHandler.get();
    if (!cam) return;
    Transform* pivot = AimPivot(*st);
    cam->target = pivot;
    cam->transform()->SetPositionAndRotation(pivot->position(), pivot->rotation());
    const bool choice = cam->isFirstActivate && cam->isFirstActivate->value;
    if (cam->isFirstPerson == choice) return;
    // SetFirstPerson takes no value and is used as a flip, so the flag is first put opposite to
    // the saved choice: for a choice of true it goes to false and the call turns it to true.
    cam->isFirstPerson = !choice;
    cam->SetFirstPerson();
    if (AnimatorHook* h = Hook(*st); h && weap) h->SetFirstPerson(cam->isFirstPerson, *weap, false);
}

// Searches after curP first, then once more from the start, so the watching goes round. With mates
// at 1 and 3, curP 1 gives 3 and curP 3 gives 1; a lone mate gives his own index again.
int32_t InputHandler::NextMate() const {
    const PlayerContainer2* local = room_ ? room_->localPlayer.get() : nullptr;
    if (!local) return -1;
    const auto& all = room_->all_players;
    auto find = [&](int32_t after) {
        for (int32_t i = after + 1; i < static_cast<int32_t>(all.size()); ++i) {
            const PlayerContainer2* p = all[static_cast<size_t>(i)].get();
            const StatesManager* s = p ? p->states.get() : nullptr;
            // A body whose active model is switched off counts as dead or removed, the same test
            // TeamPlayerExit uses.
            if (p && s && p->netID != local->netID && p->isGrimholde == local->isGrimholde &&
                s->activeModel && s->activeModel->activeSelf())
                return i;
        }
        return -1;
    };
    // The registry may have shrunk since curP was stored; an index past its end starts the search
    // from the beginning.
    const int32_t from = curP < static_cast<int32_t>(all.size()) ? curP : -1;
    const int32_t i = find(from);
    return i >= 0 ? i : find(-1);
}

void InputHandler::SwitchCamera() {
    const int32_t i = NextMate();
    if (i < 0) return;
    // An index from NextMate implies a room, an entry and its states, so nothing here needs
    // another check.
    const StatesManager& mate = *room_->all_players[static_cast<size_t>(i)]->states;
    if (CameraHandler* cam = camHandler.get()) {
        cam->target = AimPivot(mate);
        if (Transform* anchor = mate.camTransform.get())
            cam->transform()->SetPositionAndRotation(anchor->position(), anchor->rotation());
    }
    curP = i;
}

void InputHandler::RestartRound() {
    StatesManager* st = states.get();
    if (!st) return;
    // This also ends the kill camera's timer, so killerKamera has to be cleared by hand further
    // down.
    StopAllCoroutines();
    crouchInput = isShooting = false;
    if (sit) sit->Deactivate();
    Show(expParticle.get(), false);
    grenadeTime = 0.0f;
    // Back to the main weapon; the tool slots' buttons go off with their tools.
    for (int i = 1; i < 6; ++i)
        if (switchBut* b = Slot(i)) b->Deact();
    if (switch1) switch1->Act();
    wType = 0;
    Show(dropBut.get(), false);
    if (aim) {
        aim->ChangeFrame(0);
        aim->weap = true;
        Show(aim->gameObject(), true);
    }
    SetFireFrame(0);
    if (reload) Show(reload->gameObject(), true);
    InitUI();
    Show(crosshair.get(), true);
    Show(crosshairAim.get(), false);
    ShowTargetBars(false);
    if (Transform* panel = crosshair ? crosshair->transform()->parent() : nullptr)
        Show(panel->gameObject(), true);
    ShowParentOf(switch1, true);
    // The next SwitchCamera starts again from the first entry of the registry.
    curP = -1;
    // A new round: whatever the dead player watched, the camera is his own again.
    if (CameraHandler* cam = camHandler.get()) {
        cam->killerKamera = false;
        cam->target = AimPivot(*st);
        if (Transform* anchor = st->camTransform.get())
            cam->transform()->SetPositionAndRotation(anchor->position(), anchor->rotation());
    }
}

void InputHandler::TeamPlayerExit() {
    const CameraHandler* cam = camHandler.get();
    const StatesManager* st = states.get();
    if (!cam || !st) return;
    Transform* t = cam->target.get();
    // The watched soldier, oneself or a team mate, whose body has just been removed.
    const StatesManager* watched = t ? t->gameObject()->GetComponentInParent<StatesManager>() : st;
    // A target that no longer exists switches at once, and so does one whose soldier's model is
    // off. A target that belongs to no soldier leaves the camera where it is.
    if (!t || (watched && watched->activeModel && !watched->activeModel->activeSelf()))
        SwitchCamera();
}

void InputHandler::EndGame() {
    isInit = false;
    if (room_ && room_->controller) room_->controller->SetEnabled(false);
    if (CameraHandler* cam = camHandler.get()) {
        cam->killerKamera = false;
        cam->SetEnabled(false);
    }
    HideHudGroups();
}

// Each group is reached through a control inside it, so a control that is not set just skips its
// group. The aim button's group sits two levels up, the others one.
void InputHandler::HideHudGroups() {
    auto hideParentOf = [](Component* c) {
        if (Transform* p = c ? c->transform()->parent() : nullptr) Show(p->gameObject(), false);
    };
    hideParentOf(sc.get());
    ShowParentOf(switch1, false);
    if (Transform* panel = aim ? aim->transform()->parent() : nullptr)
        if (Transform* root = panel->parent()) Show(root->gameObject(), false);
    if (crosshairAim) hideParentOf(crosshairAim->transform());
    if (Settinhs* s = settingBut.get()) {
        Transform* p = s->transform()->parent();
        if (p && p->childCount() > 0) Show(p->GetChild(0)->gameObject(), false);
        Show(s->gameObject(), false);
    }
}

}  // namespace kravix
