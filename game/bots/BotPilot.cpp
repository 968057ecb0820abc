/*
 * Plays a bot through the same on-screen controls a person would use: it gathers what the screen
 * and scene show, asks the brain what to do, and presses the stick, look pad and buttons
 * accordingly. Each Update runs Perceive, Think and Apply in that order, with senses_ refilled by
 * the first and read again by the last. A dead soldier or a missing input, brain or camera ends in
 * LetGo instead. The flags holding_, firing_ and planting_ remember what is pressed between
 * frames, so that each release answers a press.
 */
#include "game/bots/BotPilot.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/ui/RectTransform.h"
#include "game/character/camera/CameraHandler.h"
#include "game/character/combat/ObjectPooler.h"
#include "game/character/state/StatesManager.h"
#include "game/common/MultiplayerRoomState.h"
#include "game/controls/hud/DamageMarker.h"
#include "game/controls/input/InputHandler.h"
#include "game/controls/touch/ActionButtons.h"
#include "game/controls/touch/BombActivatorManager.h"
#include "game/controls/touch/FloatingJoystick.h"
#include "game/controls/touch/SimpleButtons.h"
#include "game/match/mode/GameModePtb.h"
#include "game/match/mode/bomb.h"

namespace kravix {
namespace {

// What hides a soldier from view: the level's geometry (the camera's own wall probe layers).
constexpr LayerMask kSightBlockers = CameraHandler::kSideProbeLayers;
// Heights of the eyes and of the chest aimed at, standing and crouched.
constexpr float kEyeHeight = 1.6f;
constexpr float kChest = 1.25f;
constexpr float kChestCrouched = 0.85f;
// Team mates nearer than this are minded (in the way of shots and steps).
constexpr float kFriendRange = 25.0f;
// The pointer id of the bot's stick: no finger, mouse or key.
constexpr int kBotPointer = -200;
constexpr int kBotPlantPointer = -201;
// Taps on the same kind of control at most this often, as a thumb would.
constexpr float kTapGap = 0.25f;
// The quickest a thumb taps fire again after lifting.
constexpr float kRetap = 0.09f;

// A null control or one hidden by itself or by a parent does not count, so the tap chain in Apply
// passes on to the next wish.
template <class T>
bool Usable(const Ref<T>& c) {
    return c && c->gameObject()->activeInHierarchy();
}

}  // namespace

// The ray is only as long as the gap between the points, so a wall behind the point does not hide
// it. Nearly equal points count as seen because they leave no direction to cast along.
bool BotCanSee(const Vector3& eye, const Vector3& point) {
    const Vector3 to = point - eye;
    const float d = to.magnitude();
    return d < 1e-3f ||
           !Physics::Raycast(eye, to, d, kSightBlockers, QueryTriggerInteraction::Ignore);
}

void BotPilot::Update() {
    InputHandler* in = input.get();
    StatesManager* st = in ? in->states.get() : nullptr;
    if (!st || !brain_ || !in->isInit || !camera || !camera->camTrans) {
        LetGo();
        return;
    }
    if (ownLayer >= 0) {
        // Its own copies in the other bots' views are on its layer: its rays pass them.
        st->ignoreLayers = st->ignoreLayers & ~LayerMask::Of({ownLayer});
    }
    if (st->states.isDead) {
        // wasDead_ makes this run once per death, on its first frame; the later dead frames only
        // keep the controls released.
        if (!wasDead_) brain_->Forget();
        wasDead_ = true;
        LetGo();
        return;
    }
    wasDead_ = false;
    if (!Perceive(*st)) return;
    Apply(brain_->Think(senses_));
}

// The order matters: See needs the feet, forward and dt set here, SeeHit needs the feet, and the
// crosshair ray runs only if See has found enemies. Without a room or a local player it returns
// false before touching senses_, and Update then skips Think and Apply.
bool BotPilot::Perceive(StatesManager& st) {
    MultiplayerRoomState* r = room.get();
    if (!r || !r->localPlayer) return false;
    BotSenses& s = senses_;
    s.dt = Time::deltaTime;
    s.feet = st.transform()->position();
    s.view = camera->camTrans->position();
    s.forward = camera->camTrans->forward();
    s.grimholde = r->localPlayer->isGrimholde;
    const MatchController* game = r->mGame.get();
    s.fighting = game && !game->inLobby && !game->roundEnd && !game->gameEnd;
    s.crouched = st.states.isCrouching;
    s.aiming = st.states.isAiming;
    s.reloading = controls.reload && controls.reload->act;
    s.slot = st.w_manager.wType;
    s.hasPistol = st.w_manager.s_weapon && st.w_manager.s_weapon->w_actual;
    const PlayerReferences* refs = r->p_references.get();
    s.ammo = refs && refs->curAmmo ? refs->curAmmo->value : 0;
    s.carrying = refs && refs->curCarrying ? refs->curCarrying->value : 0;
    s.spread = refs && refs->targetSpread ? refs->targetSpread->value * kSpreadDegrees : 0.0f;
    See(st);
    SeeHit(*r);
    SeeBomb(*r);
    SeeTools(st);
    // Only in a fight does it matter what the crosshair is on.
    s.crosshairDistance = 1e9f;
    if (!s.enemies.empty()) {
        RaycastHit hit;
        if (Physics::Raycast(s.view, s.forward, hit, brain_->sightRange(), kSightBlockers,
                             QueryTriggerInteraction::Ignore))
            s.crosshairDistance = hit.distance;
    }
    return true;
}

// Motion is tracked for every other soldier, dead, friendly or hidden, before any filter applies.
// An enemy stepping out from cover therefore already has a velocity to lead by.
void BotPilot::See(StatesManager& st) {
    BotSenses& s = senses_;
    s.enemies.clear();
    s.friends.clear();
    // Room for everyone in the room once, when the room is first seen.
    const size_t everyone = room->all_players.size();
    if (s.enemies.capacity() < everyone) s.enemies.reserve(everyone);
    if (s.friends.capacity() < everyone) s.friends.reserve(everyone);
    if (tracks_.capacity() < everyone) tracks_.reserve(everyone);
    const Vector3 eye = s.feet + Vector3::up() * kEyeHeight;
    const Vector3 flatFwd = Vector3(s.forward.x, 0.0f, s.forward.z).normalized();
    // The floor keeps the division by dt below finite when a frame takes no time.
    const float dt = Mathf::Max(s.dt, 1e-3f);
    for (const auto& p : room->all_players) {
        StatesManager* other = p ? p->states.get() : nullptr;
        if (!other || other == &st) continue;
        const Vector3 at = other->transform()->position();
        Track* track = nullptr;
        for (Track& t : tracks_)
            if (t.netID == p->netID) track = &t;
        if (!track) {
            // A new track starts at the present position, so its first velocity is zero and not a
            // leap from the origin. The pointer is taken after push_back, since growing the vector
            // would invalidate an earlier one.
            tracks_.push_back({p->netID, at, Vector3::zero()});
            track = &tracks_.back();
        }
        // The motion a watcher reads from a few frames of it, not the sender's numbers.
        track->velocity = Vector3::Lerp(track->velocity, (at - track->position) / dt, 0.3f);
        // Stored only after the velocity step above, which needs the old position. At a steady
        // speed of 5, that step gives 1.5, then 2.55, then 3.285, closing 30% of the gap each
        // frame.
        track->position = at;
        if (other->states.isDead) continue;
        if (p->isGrimholde == s.grimholde) {
            if ((at - s.feet).sqrMagnitude() < kFriendRange * kFriendRange)
                s.friends.push_back(at + Vector3::up() * kChest);
            continue;
        }
        const Vector3 chest =
            at + Vector3::up() * (other->states.isCrouching ? kChestCrouched : kChest);
        const Vector3 to = chest - eye;
        const float d = to.magnitude();
        if (d > brain_->sightRange() || d < 1e-3f) continue;
        const Vector3 flat = Vector3(to.x, 0.0f, to.z);
        // Only the level angle counts, and half the field lies to each side: a field of 120 allows
        // 60 left or right. Enemies less than 0.5 away horizontally skip the test, as the level
        // direction to someone almost straight above or below means little.
        if (flat.sqrMagnitude() > 0.25f &&
            Vector3::Angle(flatFwd, flat) > brain_->fieldOfView() * 0.5f)
            continue;
        // The ray comes last, so it is cast only for enemies already within range and field of
        // view.
        if (!BotCanSee(eye, chest)) continue;
        s.enemies.push_back({p->netID, chest, track->velocity});
    }
}

// Reads the direction from the active damage markers in the pool. With several active, the last
// one visited wins. hitFrom keeps its old value when none qualifies, so it means something only
// while hurt is true.
void BotPilot::SeeHit(const MultiplayerRoomState& r) {
    BotSenses& s = senses_;
    s.hurt = false;
    const ObjectPooler* pool = r.objPool.get();
    if (!pool) return;
    for (const Pool& p : pool->pool) {
        if (p.prefab != DamageMarker::kTemplate) continue;
        for (const Ref<GameObject>& o : p.createdObjects) {
            const GameObject* go = o.get();
            const DamageMarker* m =
                go && go->activeSelf() ? go->GetComponent<DamageMarker>() : nullptr;
            if (!m) continue;
            const Vector3 way = Vector3(m->tPos.x - s.feet.x, 0.0f, m->tPos.z - s.feet.z);
            // Less than 0.1 away on the level there is no usable direction, so the marker is
            // passed over.
            if (way.sqrMagnitude() < 0.01f) continue;
            s.hurt = true;
            s.hitFrom = way.normalized();
        }
    }
}

void BotPilot::SeeBomb(const MultiplayerRoomState& r) {
    BotBombView& v = senses_.bomb;
    // Cleared first, so that in any other game mode the cast below fails and the whole view reads
    // as off.
    v = {};
    const auto* ptb = dynamic_cast<const GameModePtb*>(r.mGame.get());
    if (!ptb) return;
    v.mode = true;
    v.attacker = ptb->LocalAttacks();
    v.planted = ptb->bombActivated;
    v.carrying = ptb->bombPlayerId == r.localPlayer->netID && !ptb->bombActivated;
    if (const bomb* b = ptb->bomba.get(); b && b->shown()) {
        v.shown = true;
        v.at = b->transform()->position();
    }
    const BombActivatorManager* button = controls.bombActivateBut.get();
    v.button = button && button->gameObject()->activeInHierarchy();
    // The pilot's own press as the last PlantButton call left it, since Apply runs after this.
    v.holding = planting_;
}

void BotPilot::Apply(const BotControls& c) {
    const float now = Time::time;
    PlantButton(c.plant);
    Stick(c.move);
    if (BotLookPad* pad = look.get()) {
        const CamerValues& v = *camera->values;
        const bool aimed = senses_.aiming || camera->isFirstPerson;
        // Converts degrees to drag: a turn of 6 at a speed of 0.2 becomes a drag of 30. The floor
        // avoids dividing by zero.
        const float speed = Mathf::Max(aimed ? v.aim_rotate_speed : v.rotate_speed, 1e-3f);
        pad->TouchDist = {c.turnYaw / speed, c.turnPitch / speed};
        pad->Pressed = true;
    }
    if (fireBut* f = controls.fire.get()) {
        Transform* panel = f->transform()->parent();
        const bool can = !panel || panel->gameObject()->activeInHierarchy();
        // A semi-automatic weapon (or a reload) lets the button go after each shot: the thumb
        // lifts and taps again, no faster than a thumb taps.
        if (firing_ && !f->isFiring) {
            firing_ = false;
            fireUpAt_ = now;
        }
        // Press goes out once and firing_ then holds it through the following frames. After a lift
        // at 10.00 the next press waits until 10.09.
        if (c.fire && can && !firing_ && now - fireUpAt_ >= kRetap) {
            f->Press();
            firing_ = true;
        } else if ((!c.fire || !can) && firing_) {
            f->Release();
            firing_ = false;
            fireUpAt_ = now;
        }
    }
    // The stick, look and fire above run every frame; the taps below share one gap, so at most one
    // goes out per 0.25 seconds. The chain's order is the priority: slot, reload, jump, crouch,
    // aim. A wish that loses out is not queued and must still be there on a later frame.
    if (now - tapAt_ < kTapGap) return;
    auto tap = [&](auto& control) {
        control->Click();
        tapAt_ = now;
    };
    if (c.slot >= 0 && c.slot < static_cast<int32_t>(controls.switches.size()) &&
        Usable(controls.switches[static_cast<size_t>(c.slot)])) {
        tap(controls.switches[static_cast<size_t>(c.slot)]);
    } else if (c.reload && Usable(controls.reload)) {
        tap(controls.reload);
    } else if (c.jump && Usable(controls.jump)) {
        tap(controls.jump);
    } else if (Usable(controls.sit) && controls.sit->act != c.crouch) {
        tap(controls.sit);
    } else if (Usable(controls.aim) && controls.aim->weap && controls.aim->act != c.aim) {
        tap(controls.aim);
    }
}

void BotPilot::Stick(const Vector2& move) {
    FloatingJoystick* j = controls.joysMove.get();
    if (!j) return;
    // The limit is on the squared length, so a tilt of 0.1 or less counts as letting go.
    const bool want = move.sqrMagnitude() > 0.01f && j->gameObject()->activeInHierarchy();
    if (!want) {
        if (holding_) {
            j->OnPointerUp(stick_);
            holding_ = false;
        }
        return;
    }
    // Also presses anew when the joystick has dropped the touch or another pointer holds it, even
    // though holding_ is still set.
    if (!holding_ || !j->act || j->holder() != kBotPointer) {
        // The thumb goes down in the middle of the stick's area.
        RectTransform* area = RectTransform::Of(j->gameObject());
        const Rect r = area->rect();
        const Vector3 home =
            area->transform()->TransformPoint({r.x + r.width * 0.5f, r.y + r.height * 0.5f, 0.0f});
        stick_ = PointerEventData{};
        stick_.pointerId = kBotPointer;
        stick_.position = stick_.pressPosition = {home.x, home.y};
        stick_.pressed = true;
        j->OnPointerDown(stick_);
        // If the joystick did not take this pointer, holding_ stays false and the press is tried
        // again next frame.
        holding_ = j->act && j->holder() == kBotPointer;
        if (!holding_) return;
    }
    // Caps the tilt at full length: (1, 1) becomes about (0.71, 0.71), while a shorter tilt passes
    // unchanged.
    j->SetKeyInput(move.sqrMagnitude() > 1.0f ? move.normalized() : move);
}

// Acts only on changes: one press when the hold begins and one release when it ends. The button
// vanishing while held also counts as an end, so planting_ does not outlive it.
void BotPilot::PlantButton(bool hold) {
    BombActivatorManager* b = controls.bombActivateBut.get();
    if (!b) return;
    const bool shown = b->gameObject()->activeInHierarchy();
    PointerEventData finger;
    finger.pointerId = kBotPlantPointer;
    finger.pressed = hold;
    if (hold && shown && !planting_) {
        b->OnPointerDown(finger);
        planting_ = true;
    } else if (planting_ && (!hold || !shown)) {
        b->OnPointerUp(finger);
        planting_ = false;
    }
}

// May run every frame while the bot is idle or dead: the flags let each held control be released
// once, and only the look pad is reset each time.
void BotPilot::LetGo() {
    PlantButton(false);
    if (holding_) {
        if (FloatingJoystick* j = controls.joysMove.get()) j->OnPointerUp(stick_);
        holding_ = false;
    }
    if (firing_) {
        if (fireBut* f = controls.fire.get()) f->Release();
        firing_ = false;
    }
    if (BotLookPad* pad = look.get()) {
        pad->TouchDist = Vector2::zero();
        pad->Pressed = false;
    }
}

}  // namespace kravix
