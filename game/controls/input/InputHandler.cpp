/*
 * Connects the touch controls to the local soldier and runs his frame. Start finds the soldier, or
 * waits for the match to create him, and Init sets up pools, camera and HUD; until then Update
 * does nothing. Each frame reads the buttons into input flags, casts the aim ray, applies the
 * flags to the soldier and ticks him, then copies the results to the shared values the HUD shows.
 * The flags and weap are shared by all these steps, so their order matters.
 */
#include "game/controls/input/InputHandler.h"

#include <optional>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Image.h"
#include "game/character/camera/CameraHandler.h"
#include "game/character/camera/SniperScope.h"
#include "game/character/combat/ObjectPooler.h"
#include "game/character/rig/AnimatorHook.h"
#include "game/character/state/StatesManager.h"
#include "game/common/GameEvent.h"
#include "game/common/MultiplayerRoomState.h"
#include "game/common/PlayerReferences.h"
#include "game/controls/layout/SetButtonSettings.h"
#include "game/controls/settings/Settinhs.h"
#include "game/controls/touch/ActionButtons.h"
#include "game/controls/touch/BombActivatorManager.h"
#include "game/controls/touch/ControlLook.h"
#include "game/controls/touch/FloatingJoystick.h"
#include "game/controls/touch/InfoTextBar.h"
#include "game/controls/touch/SimpleButtons.h"
#include "game/controls/touch/playerRotating.h"
#include "game/explosives/ExplosivePool.h"

namespace kravix {
namespace {

// Bytes of the longest weapon name shown (Russian letters take two).
constexpr size_t kWeaponNameRoom = 64;

AnimatorHook* Hook(const StatesManager& st) {
    return dynamic_cast<AnimatorHook*>(st.a_hook.get());
}

void ShowIcon(switchBut* b, const RuntimeWeapon& w) {
    if (!b || !b->weapIcon || !w.w_actual || w.w_actual->icon.empty()) return;
    // The drawn icons are larger than a slot; the slot's icon frame fits them, aspect kept.
    b->weapIcon->sprite = Resources::Load<Sprite>(w.w_actual->icon);
}

}  // namespace

PlayerReferences* InputHandler::refs() const {
    return room_ ? room_->p_references.get() : nullptr;
}

bool InputHandler::singleMode() const {
    return room_ && room_->inSingleMode;
}

// 0 outside a match, which leaves the choice of view to the player; InitUI applies the view rule
// for other values.
uint8_t InputHandler::viewPerson() const {
    const MatchController* game = mGame.get();
    return game ? game->viewPerson : 0;
}

float InputHandler::StartupTime() const {
    return Time::realtimeSinceStartup;
}

// The index is also the weapon number handed to SwitchWeapon through wType. Callers pass 0 to 5;
// anything else falls to the sixth slot.
switchBut* InputHandler::Slot(int i) const {
    switch (i) {
        case 0:
            return switch1.get();
        case 1:
            return switch2.get();
        case 2:
            return switch3.get();
        case 3:
            return switch4.get();
        case 4:
            return switch5.get();
        default:
            return switch6.get();
    }
}

// Without a match the soldier set on this component is driven. In a match the local soldier may
// not exist yet; then a listener waits for onLocalCreate and InitMultiplayer runs when it is
// raised.
void InputHandler::Start() {
    if (Settinhs* s = settingBut.get()) {
        LayoutControls c;
        c.fire = fire.get();
        c.fire1 = fire1.get();
        c.aim = aim.get();
        c.reload = reload.get();
        c.sit = sit.get();
        c.jump = jump.get();
        c.jump2 = jump2.get();
        c.pivot = pivot.get();
        c.switchView = switchView.get();
        c.dropBut = dropBut.get();
        c.bombActivateBut = bombActivateBut.get();
        ApplyLayout(*s, c);
    }
    MatchController* game = mGame.get();
    if (!game) {
        InitGame();
        return;
    }
    if (!game->m_room) {
        Log::Error("input controller: the match has no room state");
        return;
    }
    if (game->m_room->localPlayer && game->m_room->localPlayer->states) {
        InitMultiplayer();
        return;
    }
    auto* listener = gameObject()->AddComponent<GameEventListener>();
    // It registers when enabled, so the event goes in while it is off.
    listener->SetEnabled(false);
    listener->gameEvent = game->m_room->onLocalCreate;
    // Holds a Ref instead of a plain this, so an event raised after this controller is gone does
    // nothing.
    listener->response.AddListener([self = Ref<InputHandler>(this)] {
        if (InputHandler* in = self.get()) in->InitMultiplayer();
    });
    listener->SetEnabled(true);
}

void InputHandler::ApplyLayout(Settinhs& s, const LayoutControls& c) {
    SetButtonSettings(s, c);
}

void InputHandler::InitMultiplayer() {
    MatchController* game = mGame.get();
    MultiplayerRoomState* r = game ? game->m_room.get() : nullptr;
    if (!r || !r->localPlayer || !r->localPlayer->states) {
        Log::Error("input controller: the match has no local soldier yet");
        return;
    }
    states = r->localPlayer->states;
    Init();
}

void InputHandler::InitGame() {
    StatesManager* st = states.get();
    if (!st) {
        Log::Error("input controller: no soldier to drive");
        return;
    }
    st->LoadPlayerProfile();
    st->Init(true);
    Init();
}

// Needs a soldier with a loaded model; otherwise it returns with isInit false and Update stays
// idle. isInit is set last, so no frame runs on a half-built setup.
void InputHandler::Init() {
    StatesManager* st = states.get();
    if (!st || !st->activeModel) return;
    if (MatchController* game = mGame.get(); game && game->m_room)
        room_ = game->m_room;
    else
        room_ = st->mState ? st->mState : MultiplayerRoomState::Instance();
    if (!room_->objPool) room_->objPool = ObjectPooler::Load("pools/objectPool");
    if (room_->objPool) {
        Transform* parent = nullptr;
        if (SniperScope* s = sc.get()) {
            Transform* p = s->transform()->parent();
            // The third child is used as the pool's parent when there is one; the count is tested
            // first, and without it the pool gets null.
            if (p && p->childCount() > 2) parent = p->GetChild(2);
        }
        room_->objPool->Init(parent);
        room_->objPool->Prewarm();
    }
    // The markers sit beside the damage markers, which are known only now.
    PrewarmExplosives(*room_);
    if (CameraHandler* cam = camHandler.get()) {
        cam->Init(st->camTransform.get());
        if (cam->isFirstActivate) cam->isFirstActivate->value = false;
    }
    InitUI();
    isInit = true;
}

void InputHandler::InitUI() {
    StatesManager* st = states.get();
    PlayerReferences* r = refs();
    if (!st || !r) return;
    r->Init();
    weap = WeaponHandle(st->w_manager.GetCurrentHandle());
    CameraHandler* cam = camHandler.get();
    WeaponManager& wm = st->w_manager;
    if (cam && weap && weap->w_actual) {
        cam->recoil = weap->w_actual->recoil;
        // Room for the longest pattern of his firearms: switching between them takes no memory.
        for (const RuntimeWeapon* w : {wm.m_weapon.get(), wm.s_weapon.get()}) {
            if (!w || !w->w_actual) continue;
            const WeaponRecoil& r = w->w_actual->recoil;
            cam->recoil.RecoilPicture.reserve(r.RecoilPicture.size());
            cam->recoil.RecoilRandom.reserve(r.RecoilRandom.size());
        }
        cam->shootCount = 0;
        cam->recoilRandomCount = 0;
        // Starts the camera facing the way the soldier already stands, so the view does not jump
        // on the first frame.
        cam->lookAngle = st->transform()->localEulerAngles().y;
    }
    ShowIcon(switch1.get(), *wm.m_weapon);
    ShowIcon(switch2.get(), *wm.s_weapon);
    ShowIcon(switch6.get(), *wm.dop4_weapon);
    if (switch6) Show(switch6->gameObject(), true);
    const std::shared_ptr<RuntimeWeapon>* tools[] = {&wm.dop1_weapon, &wm.dop2_weapon,
                                                     &wm.dop3_weapon};
    for (int i = 0; i < 3; ++i) {
        switchBut* b = Slot(i + 2);
        if (!b) continue;
        // The weapon object itself must exist even for an empty slot; it is w_actual that tells
        // whether the slot holds a tool and is shown.
        const RuntimeWeapon& w = **tools[i];
        const bool has = static_cast<bool>(w.w_actual);
        Show(b->gameObject(), has);
        if (has) ShowIcon(b, w);
    }
    if (weap) {
        UpdatePlayerReferencesForWeapon(*weap);
        if (weap->w_actual && r->defaultSpread)
            r->defaultSpread->value = weap->w_actual->stats.spread;
        SetupScope();
    }
    if (!singleMode() && viewPerson() != 0) ApplyViewRule();
    updateUI = true;
}

// A match rule on the view takes the switch button away. Only 1 also forces first person, and a
// camera already there is left alone, because the same SetFirstPerson call serves the view button
// in both directions.
void InputHandler::ApplyViewRule() {
    if (switchView) Show(switchView->gameObject(), false);
    CameraHandler* cam = camHandler.get();
    if (viewPerson() != 1 || !cam || cam->isFirstPerson) return;
    if (pivot) Show(pivot->gameObject(), false);
    cam->SetFirstPerson();
    if (weap) {
        if (AnimatorHook* h = Hook(*states)) h->SetFirstPerson(cam->isFirstPerson, *weap, false);
    }
    if (cam->isFirstActivate) cam->isFirstActivate->value = true;
}

// Copies the zoom of the held firearm's scope to the scope view, or the normal field of view
// without one. Other weapons return early; ApplyWeaponLooks clears isSniper for them itself.
void InputHandler::SetupScope() {
    CameraHandler* cam = camHandler.get();
    if (!weap || !cam || !IsFirearm(WeaponTypeOf(weap))) return;
    WeaponHook* hook = weap->w_hook.get();
    WeaponPricel* scope = hook ? hook->w_scope.get() : nullptr;
    if (scope && scope->sniper) {
        cam->isSniper = true;
        if (sc) sc->Init(scope->scopeId, scope->FOV);
    } else {
        cam->isSniper = false;
        if (sc) sc->FOV = scope ? scope->FOV : SniperScope::kNormalFov;
    }
}

void InputHandler::UpdatePlayerReferencesForWeapon(const RuntimeWeapon& w) {
    PlayerReferences* r = refs();
    if (!r) return;
    if (r->curAmmo) r->curAmmo->value = w.curAmmo;
    if (r->curCarrying) r->curCarrying->value = w.curCarrying;
    // Assigned only when it changes: a copy of the same name would allocate each shot.
    if (r->currentWeapon) {
        std::optional<std::string>& name = r->currentWeapon->value;
        const std::string_view shown = w.w_actual ? DisplayName(*w.w_actual) : std::string_view();
        // Into the kept string, whose room grows to the longest name and then stays.
        if (!name) {
            name.emplace();
            name->reserve(kWeaponNameRoom);
        }
        if (*name != shown) name->assign(shown);
    }
}

// AimPosition comes before the states are applied because firing the revive tool reads canRes. The
// soldier is ticked after his inputs are written, and the shared values are copied after the tick,
// so the HUD shows this frame's result.
void InputHandler::Update() {
    StatesManager* st = states.get();
    if (!isInit || !st || st->states.isDead) return;
    delta = Time::deltaTime;
    GetInpit_Update();
    AimPosition();
    InGame_UpdateStates_Update();
    st->Tick(delta);
    UpdatePlayerReferences();
    // Steps only set the flag, so a switch and a shot in one frame raise a single HUD event.
    if (updateUI) {
        updateUI = false;
        if (weap) UpdatePlayerReferencesForWeapon(*weap);
        if (PlayerReferences* r = refs(); r && r->e_UpdateUI) r->e_UpdateUI->Raise();
    }
    if (AfterTick()) return;
    ApplySpread();
}

// Handles the end of an interaction. A weapon with reloadType 1 asks for another reload straight
// away and goes on until Reload refuses; true then skips the spread for this frame. Otherwise a
// still active aim button gets its click back, so the aimed view returns.
bool InputHandler::AfterTick() {
    StatesManager* st = states.get();
    if (!st->endInteracting) return false;
    updateUI = true;
    st->endInteracting = false;
    EndReloadProgress();
    if (weap && weap->w_actual && weap->w_actual->stats.reloadType == 1 && st->Reload()) {
        StartReloadProgress();
        return true;
    }
    if (aim && aim->act) aim->click = true;
    return false;
}

// Starts from the weapon's own spread each frame, so the factors do not pile up over time. With a
// spread of 10 and a spreadAim of 0.5, aiming on the ground gives 5 and aiming in the air gives 10
// again; crouching has its own factors and skips the one for the air.
void InputHandler::ApplySpread() {
    StatesManager* st = states.get();
    PlayerReferences* r = refs();
    if (!weap || !weap->w_actual || !r || !r->defaultSpread) return;
    const WeaponStat& s = weap->w_actual->stats;
    const ControllerStates& f = st->states;
    float spread = s.spread;
    if (f.isAiming) {
        if (f.isCrouching) {
            spread *= s.spreadCrouchAim;
        } else {
            spread *= s.spreadAim;
            if (!f.onGround) spread *= 2.0f;
        }
    } else if (f.isCrouching) {
        spread *= s.spreadCrouch;
    } else if (!f.onGround) {
        spread *= 2.0f;
    }
    if (f.onGround) {
        if (f.isSlide) {
            spread *= 1.2f;
        } else {
            const float m = st->inp.move.magnitude();
            // Speed counts from 2 upwards: 3 gives a factor of 1.5, and at 2 the factor would be
            // 1, so there is no jump at the limit.
            if (m > 2.0f) spread *= m / 2.0f;
        }
    }
    r->defaultSpread->value = spread;
}

void InputHandler::GetInpit_Update() {
    shootInput = false;
    aimInput = aim && aim->act;
    shootInput = (fire && fire->isFiring) || (fire1 && fire1->isFiring);
    if (grenadeTime != 0.0f) GrenadeInHand();
    // During the throw animation the buttons are released as well as the flag, so holding on does
    // not start a new grenade.
    if (isGrenadeAnim) {
        shootInput = false;
        ReleaseFire();
    }
    const FloatingJoystick* j = joysMove.get();
    sprintInput = j && j->runAct;
    reloadInput = reload && reload->isClick;
    ReadSlots();
    crouchInput = sit && sit->act;
    // Either jump button marks the other as pressed too, so both look alike until ApplyJump clears
    // them.
    if (jump && jump->act) {
        if (jump2) jump2->act = true;
        jumpInput = true;
    } else if (jump2 && jump2->act) {
        if (jump) jump->act = true;
        jumpInput = true;
    } else {
        jumpInput = false;
    }
    ReadSlide();
}

void InputHandler::ReadSlots() {
    const StatesManager* st = states.get();
    for (int i = 0; i < 6; ++i) {
        switchBut* b = Slot(i);
        if (!b || !b->click) continue;
        // The click is used up even when the switch is refused, so a press during a shot or a
        // revive is not carried out later. If two slots were clicked in one frame, the higher one
        // wins.
        b->click = false;
        if (st->reser || shootInput || isShooting) continue;
        for (int k = 0; k < 6; ++k) {
            if (switchBut* o = Slot(k); o && k != i) o->Deact();
        }
        b->Act();
        switchInput = true;
        wType = static_cast<uint8_t>(i);
        if (i == 0) isGrenadeAnim = false;
    }
}

// isSlide still holds the last frame's answer, so comparing it with the joystick's isSliding finds
// the frame on which a slide starts or ends. It is overwritten at the very end for that reason.
void InputHandler::ReadSlide() {
    StatesManager* st = states.get();
    FloatingJoystick* j = joysMove.get();
    if (!j) return;
    bool slide = false;
    if (j->isSliding) {
        if (!st->states.isSlide) {
            if (CameraHandler* cam = camHandler.get()) cam->lookAngleSlide = cam->lookAngle;
            StartCoroutine(EndSlide(), "EndSlide");
        }
        slide = true;
        // Leaving the ground ends the slide at once. isSlide is then already false on the next
        // frame, so the standing pause below is skipped.
        if (!st->states.onGround) {
            j->SlideDeactivate();
            StopCoroutine("EndSlide");
            slide = false;
        }
    } else if (st->states.isSlide) {
        StopCoroutine("EndSlide");
        // A pause still running from an earlier slide is stopped, so that it cannot end this one
        // early.
        if (j->moveStopped == 2) StopCoroutine("JoysMove");
        j->moveStopped = 2;
        horizontal = vertical = 0.0f;
        StartCoroutine(JoysMove(), "JoysMove");
    }
    st->states.isSlide = slide;
}

bool InputHandler::AimRay(Vector3& origin, Vector3& dir) const {
    const CameraHandler* cam = camHandler.get();
    if (!cam || !cam->camTrans) return false;
    origin = cam->camTrans->position();
    dir = cam->camTrans->forward();
    return true;
}

void InputHandler::AimPosition() {
    canRes = false;
    StatesManager* st = states.get();
    Vector3 origin, dir;
    if (!AimRay(origin, dir)) return;
    // The point 10 units ahead stands when the ray meets nothing. lookPosition keeps it even after
    // a hit, so near objects move the aim but not the look.
    st->inp.aimPosition = origin + dir * 10.0f;
    st->inp.lookPosition = st->inp.aimPosition;
    RaycastHit hit;
    const bool didHit = Physics::Raycast(origin, dir, hit, 100.0f, st->ignoreLayers);
    if (didHit) st->inp.aimPosition = hit.point;
    const int32_t t = WeaponTypeOf(weap);
    // The range test needs the tool types to stay numbered next to each other. It is called on a
    // miss too, when object and distance mean nothing, so didHit must be looked at first.
    if (t >= kReviveTool && t <= kArmourKit)
        ToolTarget(didHit, didHit ? hit.gameObject() : nullptr, hit.distance);
    st->endRes = false;
}

void InputHandler::UpdatePlayerReferences() {
    StatesManager* st = states.get();
    PlayerReferences* r = refs();
    if (!r) return;
    if (r->isCrouching) r->isCrouching->value = st->states.isCrouching;
    if (r->isJumping) r->isJumping->value = !st->states.onGround;
    // TakePivot uses up the press, so one press swaps the shoulder once.
    if (TakePivot() && r->isLeftPivot) r->isLeftPivot->value = !r->isLeftPivot->value;
    CameraHandler* cam = camHandler.get();
    if (switchView && switchView->act && cam) {
        cam->SetFirstPerson();
        // While aiming the hands are left as they are; AimSet looks at the camera's view when
        // aiming ends.
        if (!aimInput && weap) {
            if (AnimatorHook* h = Hook(*st)) h->SetFirstPerson(cam->isFirstPerson, *weap, false);
        }
        if (pivot) Show(pivot->gameObject(), !cam->isFirstPerson);
        switchView->act = false;
        if (cam->isFirstActivate) cam->isFirstActivate->value = cam->isFirstPerson;
    }
    if (r->isAiming) r->isAiming->value = aimInput;
    if (r->isSlide) r->isSlide->value = st->states.isSlide;
    // The event is raised on a change only. Health and armour share it, so losing both in one
    // frame raises it twice.
    if (r->currentHealth && r->currentHealth->value != st->health) {
        r->currentHealth->value = st->health;
        if (r->e_UpdateHealth) r->e_UpdateHealth->Raise();
    }
    if (r->currentBrone && r->currentBrone->value != st->brone) {
        r->currentBrone->value = st->brone;
        if (r->e_UpdateHealth) r->e_UpdateHealth->Raise();
    }
}

bool InputHandler::TakePivot() {
    if (!pivot || !pivot->act) return false;
    pivot->act = false;
    return true;
}

// Goes by the shared isAiming value rather than aimInput and does nothing unless it is set. It
// puts back the field of view and the hands at once, without waiting for an aim click.
void InputHandler::ResetAim() {
    StatesManager* st = states.get();
    PlayerReferences* r = refs();
    CameraHandler* cam = camHandler.get();
    if (r && r->isAiming && r->isAiming->value) {
        if (sc && sc->mainCam) sc->mainCam->fieldOfView = 60.0f;
        r->isAiming->value = false;
        if (weap && cam) {
            if (AnimatorHook* h = Hook(*st)) h->SetFirstPerson(cam->isFirstPerson, *weap, false);
        }
        if (IsFirearm(WeaponTypeOf(weap))) {
            if (cam && cam->isSniper) {
                if (sc && sc->mainCam) sc->mainCam->cullingMask = LayerMask::Everything();
                if (sc) sc->AimSet(false, true);
            } else {
                Show(crosshairAim.get(), false);
            }
        }
        Show(crosshair.get(), true);
    }
}

// Puts all controls at rest. ResetAim shows the crosshair itself, after which the whole panel
// around it is hidden. inter also ends the look touch and the bomb button.
void InputHandler::ResetInputs(bool inter) {
    ResetAim();
    if (Transform* panel = crosshair ? crosshair->transform()->parent() : nullptr)
        Show(panel->gameObject(), false);
    jumpInput = reloadInput = switchInput = isGrenadeAnim = false;
    horizontal = vertical = 0.0f;
    aimInput = sprintInput = shootInput = false;
    if (joysMove) joysMove->Deactivate();
    ReleaseFire();
    if (aim) aim->Deactivate();
    if (jump) jump->Deactivate();
    if (jump2) jump2->Deactivate();
    if (reload) reload->endClick();
    if (inter) {
        if (look) look->CanselTouch();
        if (bombActivateBut) {
            bombActivateBut->Deactivate();
            bombActivateBut->EndClick();
        }
    }
    if (infoBar) infoBar->EndClick();
}

// Buttons that are not firing are left alone, so this can be called on any frame.
void InputHandler::ReleaseFire() {
    if (fire && fire->isFiring) fire->cansTouch();
    if (fire1 && fire1->isFiring) fire1->cansTouch();
}

void InputHandler::SetFireFrame(int f) {
    if (fire) fire->ChangeFrame(f);
    if (fire1 && fire1->isActive) fire1->ChangeFrame(f);
}

void InputHandler::StartReloadProgress() {
    // Without a weapon the time is 0, and the button and the bar are still started.
    const float t = weap && weap->w_actual ? weap->w_actual->stats.reloadTime : 0.0f;
    if (reload) reload->stClick(t);
    if (infoBar) infoBar->StClick(t, 0);
}

void InputHandler::EndReloadProgress() {
    if (reload) reload->endClick();
    if (infoBar) infoBar->EndClick();
}

void InputHandler::ShowTargetBars(bool on) {
    // Both target bars are shown or hidden through the parent of bline, so the bars need that
    // common parent.
    if (Transform* group = bline ? bline->transform()->parent() : nullptr)
        Show(group->gameObject(), on);
}

void InputHandler::PlaySound(const SoundRef& sound) const {
    const StatesManager* st = states.get();
    AudioSource* a = st ? st->BodySource() : nullptr;
    if (!a) return;
    if (auto clip = sound.clip()) a->PlayOneShot(clip);
}

}  // namespace kravix
