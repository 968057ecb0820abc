// The input controller's class tools, mine and grenade. On the training ground there is no room
// to relay them, so healing and armour land on the soldier at once and the explosives are made
// here, harmless, with their markers.
#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Templates.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/character/combat/ObjectPooler.h"
#include "game/character/state/StatesManager.h"
#include "game/common/MatchController.h"
#include "game/common/MultiplayerRoomState.h"
#include "game/controls/input/InputHandler.h"
#include "game/controls/touch/ActionButtons.h"
#include "game/controls/touch/ControlLook.h"
#include "game/controls/touch/InfoTextBar.h"
#include "game/controls/touch/SimpleButtons.h"
#include "game/explosives/ExplosivePool.h"
#include "game/explosives/WayPoints.h"
#include "game/explosives/mina.h"

namespace kravix {
namespace {

// Applies the healing, armour and revive tools to a team mate, lays mines and takes a grenade from
// the hand to its blast. With singleMode the effect is made here on the objects themselves; in a
// match it goes through the MatchController or the mate's own methods, explosives under an id from
// FreeId. Tool charge is the curAmmo of dop1_weapon and dop2_weapon, spent by the tools and
// refilled by CheckDop, with isCor and isCorCheck allowing one use and one refill at a time.
// grenadeTime ties the grenade steps together, as both throw speed and sign that one is held.
constexpr float kMaxHealth = 125.0f;
constexpr float kMaxBrone = 100.0f;

// Without a weapon or its hook, a point 1.4 above the soldier's position stands in for the hand.
Vector3 HookPosition(const RuntimeWeapon* w, const StatesManager& st) {
    if (w && w->w_hook) return w->w_hook->transform()->position();
    return st.transform()->position() + Vector3::up() * 1.4f;
}

}  // namespace

Vector3 InputHandler::GrenadeHook() const {
    return HookPosition(weap, *states);
}

bool InputHandler::CheckGrenade(int32_t& mId) const {
    mId = 0;
    if (singleMode()) return true;
    return FreeId(false, mId);
}

bool InputHandler::FreeId(bool isMina, int32_t& id) const {
    const MatchController* game = mGame.get();
    const StatesManager* st = states.get();
    if (!game || !st) return false;
    for (int32_t i = 0; i < kExplosiveIds; ++i) {
        // Each player owns a block of ids: NetID 7 gets 700 to 798 and NetID 8 starts at 800, so
        // clients can pick ids without clashing. When all are taken, id keeps the last one tried,
        // so only the return value tells success.
        id = st->NetID * 100 + i;
        if (!(isMina ? game->HasMina(id) : game->HasGrenade(id))) return true;
    }
    return false;
}

void InputHandler::ToolTarget(bool hit, GameObject* hitObject, float distance) {
    StatesManager* st = states.get();
    StatesManager* mate = hitObject ? hitObject->GetComponentInParent<StatesManager>() : nullptr;
    bool sameTeam = false;
    if (mate && mate != st) {
        if (singleMode()) {
            sameTeam = mate->character && st->character &&
                       mate->character->isGrimholde == st->character->isGrimholde;
        } else {
            // The tools act on the soldier this client's registry holds under that id, never on
            // a body it does not know of.
            auto entry = room_->GetPlayer(mate->NetID);
            mate = entry ? entry->states.get() : nullptr;
            sameTeam = mate && mate != st && room_->localPlayer &&
                       entry->isGrimholde == room_->localPlayer->isGrimholde;
        }
    }
    // Exactly kToolReach still counts as in reach. The soldier himself is never a target here.
    if (!hit || !mate || mate == st || !sameTeam || distance > kToolReach) {
        // The bars are emptied only while the line is still shown, that is once when the target is
        // lost and not on each later call.
        if (bline && IsShown(bline.get())) {
            Show(bline.get(), false);
            if (hb && IsShown(hb->gameObject())) hb->SetBar(0.0f, 125);
            if (bb && IsShown(bb->gameObject())) bb->SetBar(0.0f, 100);
        }
        return;
    }
    Show(bline.get(), true);
    const int32_t t = WeaponTypeOf(weap);
    if (t == kMedKit) {
        if (hb) hb->SetBar(mate->health, 125);
        // isCor stays set for half a second after a use, so holding fire gives one dose per half
        // second instead of one per frame.
        if (shootInput && !isCor && weap->curAmmo > 0 && mate->health < kMaxHealth &&
            !mate->states.isDead)
            StartCoroutine(AddMineHp(Ref<StatesManager>(mate)));
    } else if (t == kArmourKit) {
        if (bb) bb->SetBar(mate->brone, 100);
        if (shootInput && !isCor && weap->curAmmo > 0 && mate->brone < kMaxBrone &&
            !mate->states.isDead)
            StartCoroutine(AddMineBr(Ref<StatesManager>(mate)));
    } else if (t == kReviveTool && mate->states.isDead) {
        // Until endRes is set, a dead mate in reach only raises canRes. endRes is taken down
        // before the revive, so one completed wait revives one mate.
        if (st->endRes) {
            st->endRes = false;
            mate->ResCharactrer(st->NetID);
            // A revive costs the whole charge, whatever was left of it.
            st->w_manager.dop1_weapon->curAmmo = 0;
            st->w_manager.dop2_weapon->curAmmo = 0;
            updateUI = true;
            if (!isCorCheck) StartCoroutine(CheckDop());
        } else {
            canRes = true;
        }
    }
}

Routine InputHandler::AddMineHp(Ref<StatesManager> target) {
    isCor = true;
    StatesManager* st = states.get();
    if (WeaponTypeOf(weap) == kMedKit && target) {
        // A dose is 10 or whatever charge is left, so a charge of 4 heals 4. The full dose is
        // spent even when less fits: health 120 goes to 125 and still costs 10.
        const int32_t amount = std::min(weap->curAmmo, 10);
        if (singleMode())
            target->health = std::min(kMaxHealth, target->health + static_cast<float>(amount));
        else
            target->AddHp(amount, st->NetID);
        // Both tool slots are lowered by the same amount, which keeps their charges in step.
        st->w_manager.dop1_weapon->curAmmo -= amount;
        st->w_manager.dop2_weapon->curAmmo -= amount;
        updateUI = true;
        if (!isCorCheck) StartCoroutine(CheckDop());
    }
    co_await WaitForSeconds{0.5f};
    isCor = false;
}

Routine InputHandler::AddMineBr(Ref<StatesManager> target) {
    isCor = true;
    StatesManager* st = states.get();
    // The weapon is tested again here; if it is no longer the armour kit nothing is spent, but the
    // half-second pause still applies.
    if (WeaponTypeOf(weap) == kArmourKit && target) {
        const int32_t amount = std::min(weap->curAmmo, 10);
        if (singleMode())
            target->brone = std::min(kMaxBrone, target->brone + static_cast<float>(amount));
        else
            target->AddBr(amount, st->NetID);
        st->w_manager.dop1_weapon->curAmmo -= amount;
        updateUI = true;
        if (!isCorCheck) StartCoroutine(CheckDop());
    }
    co_await WaitForSeconds{0.5f};
    isCor = false;
}

Routine InputHandler::CheckDop() {
    isCorCheck = true;
    WeaponManager& wm = states->w_manager;
    // The charge is read anew on each pass, so a use during the refill simply makes it last
    // longer. From 0 to 100 at 0.15 seconds a point takes about 15 seconds.
    while (wm.dop1_weapon->curAmmo < 100) {
        ++wm.dop1_weapon->curAmmo;
        if (wm.dop2_weapon->m_instance) ++wm.dop2_weapon->curAmmo;
        // The HUD needs a redraw only while one of the two tool slots is in hand.
        if (wType == 2 || wType == 3) updateUI = true;
        co_await WaitForSeconds{0.15f};
    }
    isCorCheck = false;
}

void InputHandler::PlaceMine() {
    StatesManager* st = states.get();
    ReleaseFire();
    Transform* t = st->transform();
    Vector3 spot = t->position() + t->forward() * 0.5f;
    RaycastHit hit;
    const LayerMask notSoldiers = ~LayerMask::Of({8, 9, 10, 11});
    // The ray starts one unit above the spot and skips the soldiers' layers, so the mine lands on
    // the ground and not on a body. With no ground within 50 units it stays at the soldier's own
    // height.
    if (Physics::Raycast(spot + Vector3::up(), Vector3::down(), hit, 50.0f, notSoldiers))
        spot = hit.point;
    spot += Vector3::up() * 0.07f;
    const Vector3 e = t->eulerAngles();
    const Vector3 angles(e.x, e.y + 90.0f, e.z);
    const Quaternion rot = Quaternion::Euler(angles.x, angles.y, angles.z);
    if (!singleMode()) {
        int32_t id = 0;
        MatchController* game = mGame.get();
        // With all 99 of the player's mines laid, the press does nothing more.
        if (!game || !FreeId(true, id)) return;
        game->SetupMina(spot, angles, st->NetID, id);
    } else if (mina* m = SpawnExplosive(*room_, room_->minaPrefab, spot, rot)) {
        m->wp = SpawnMarker(*room_, room_->minaWayPoint);
        m->Init(true, true);
    }
    if (switch1) switch1->click = true;
    if (switch5) Show(switch5->gameObject(), false);
    if (weap && weap->w_actual) PlaySound(weap->w_actual->audio.firing);
}

void InputHandler::HoldGrenade() {
    states->SetGrenadeAnim(false);
    isShooting = true;
    // Despite its name this holds the launch speed, 20, which Grenade multiplies into the throw
    // direction.
    grenadeTime = kThrowSpeed;
    if (infoBar) infoBar->StClick(kGrenadeFuse, 3);
    if (switch6) Show(switch6->gameObject(), false);
}

void InputHandler::GrenadeInHand() {
    InfoTextBar* bar = infoBar.get();
    if (!bar) return;
    bar->Tick(delta);
    // From here on the fuse has run out in the hand, so the grenade bursts at the hook instead of
    // being thrown.
    if (bar->currentAmount < bar->rT) return;
    grenadeTime = 0.0f;
    int32_t id = 0;
    MatchController* game = mGame.get();
    if (CheckGrenade(id) && singleMode()) {
        StatesManager* st = states.get();
        if (weap && weap->m_instance) weap->m_instance->SetActive(false);
        const Vector3 at = HookPosition(weap, *st);
        ShowBlast(*room_, room_->grenadePrefab, at);
        PlaySound(SoundRef(kExplosionSound));
        if (switch6) Show(switch6->gameObject(), true);
    } else if (game && CheckGrenade(id)) {
        if (weap) weap->curAmmo = 0;
        game->ExpGrenadeMini(states->NetID, GrenadeHook());
    } else if (switch6) {
        // No id left to tell it with: the grenade stays in the pocket, its button comes back.
        Show(switch6->gameObject(), true);
    }
    if (switch1) switch1->click = true;
    isGrenadeAnim = true;
    isShooting = false;
    bar->EndClick();
}

void InputHandler::ReleaseGrenade() {
    weap->curAmmo = 0;
    if (infoBar) infoBar->EndClick();
    states->SetGrenadeAnim(true);
    // Started by name so that Death can stop a throw under way.
    StartCoroutine(Grenade(), "Grenade");
    isGrenadeAnim = true;
}

Routine InputHandler::Grenade() {
    StatesManager* st = states.get();
    // A copy of the handle, because the weapon in hand may change during the waits below.
    const WeaponHandle held = weap;
    const Vector3 from = HookPosition(held, *st);
    // The direction is fixed at the release, before the wait, and normalized, so the speed is the
    // same for near and far aim points.
    const Vector3 velocity = (st->inp.aimPosition - from).normalized() * grenadeTime;
    // Cleared only after the velocity has used it; from now on Death no longer sees a held grenade
    // to drop.
    grenadeTime = 0.0f;
    const float fuse = infoBar ? infoBar->rT - infoBar->currentAmount : kGrenadeFuse;
    co_await WaitForSeconds{0.1f};
    int32_t id = 0;
    MatchController* game = mGame.get();
    if (!singleMode() && game && CheckGrenade(id)) {
        // The hook is read again after the wait, since the hand has moved on, while the velocity
        // stays that of the release.
        game->Grenade(HookPosition(held, *st), velocity, st->NetID, id);
        StartCoroutine(GrenadeExp(id, fuse));
    } else if (singleMode() && CheckGrenade(id) && Templates::Has(room_->grenadePrefab)) {
        RuntimeWeapon* w = held;
        const Vector3 at = HookPosition(w, *st);
        if (mina* m = SpawnExplosive(*room_, room_->grenadePrefab, at, Quaternion::identity())) {
            m->wp = SpawnMarker(*room_, room_->grenadeWayPoint);
            m->Init(true, false);
            // VelocityChange ignores the body's mass, so the grenade leaves at exactly the
            // computed velocity.
            if (Rigidbody* rb = m->root()->GetComponent<Rigidbody>())
                rb->AddForce(velocity, ForceMode::VelocityChange);
            if (w && w->m_instance) w->m_instance->SetActive(false);
            StartCoroutine(GrenadeExpPolygon(Ref<mina>(m), fuse));
            if (w && w->w_actual) PlaySound(w->w_actual->audio.reload);
        }
    } else if (switch6) {
        Show(switch6->gameObject(), true);
    }
    co_await WaitForSeconds{0.3f};
    if (switch1) switch1->click = true;
    isShooting = false;
    if (singleMode()) {
        // On the training ground the grenade is given back after each throw, along with its
        // button.
        states->w_manager.dop4_weapon->curAmmo = 1;
        if (switch6) Show(switch6->gameObject(), true);
    }
}

Routine InputHandler::GrenadeExp(int32_t gId, float t) {
    co_await WaitForSeconds{t};
    Vector3 at;
    // Only the thrower's client ends its grenades, where its own copy lies.
    if (MatchController* game = mGame.get(); game && game->GrenadePosition(gId, at))
        game->ExpGrenade(gId, at);
}

Routine InputHandler::GrenadeExpPolygon(Ref<mina> grenade, float t) {
    co_await WaitForSeconds{t};
    // The grenade may have gone during the wait, so the reference is resolved only now and an
    // empty one is skipped.
    if (mina* m = grenade.get()) m->ExplodeHere();
}

}  // namespace kravix
