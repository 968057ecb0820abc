// Firing: the fire-rate gate, the rays of a shot with their scatter, and what each hit does.
#include "engine/core/GameObject.h"
#include "engine/math/Random.h"
#include "game/character/combat/Ballistics.h"
#include "game/character/combat/DamageRules.h"
#include "game/character/combat/ObjectPooler.h"
#include "game/character/combat/ShotTargets.h"
#include "game/character/state/StatesManager.h"

namespace kravix {
namespace {

// The trace starts this far behind the muzzle, so a barrel poking through a wall still hits it.
constexpr float kTraceBack = 0.5f;

// This object or any below it, active or not.
template <class T>
T* FindInSelfOrBelow(GameObject* go) {
    // Searches depth first, the object itself before its children, and returns the first match.
    if (T* t = go->GetComponent<T>()) return t;
    for (Transform* child : go->transform()->children())
        if (T* t = FindInSelfOrBelow<T>(child->gameObject())) return t;
    return nullptr;
}

const HitPosition* HitBoxOf(const RaycastHit& hit) {
    return hit.collider ? hit.collider->gameObject()->GetComponent<HitPosition>() : nullptr;
}

void PlaceEffect(GameObject* effect, const RaycastHit& hit) {
    if (!effect) return;
    effect->transform()->SetPositionAndRotation(hit.point, Quaternion::LookRotation(hit.normal));
}

}  // namespace

// A true result also starts the next interval, so call it only when the shot will be fired. The
// comparison is strict: with a fireRate of 0.25 and the last shot at 10.0, a call at 10.25 is
// refused and one at 10.26 passes. A refused call leaves lastFired alone.
bool StatesManager::CheckShootWeapon(double t, RuntimeWeapon& c) {
    if (!c.canShot || c.curAmmo <= 0 || !c.w_actual) return false;
    if (!(static_cast<double>(c.w_actual->stats.fireRate) < t - c.lastFired)) return false;
    c.lastFired = t;
    return true;
}

// Returns false when the weapon is left with no rounds but has spares, in which case CheckReload
// has asked for a reload. Reload works on the weapon in hand, so c should be that one.
bool StatesManager::ShootWeapon(RuntimeWeapon& c) {
    c.ShootWeapon();
    if (c.w_actual) PlayBodyClip(c.w_actual->audio.firing);
    HandleShootingLogic(c);
    broadcastShootWeapon = true;
    return !CheckReload(c);
}

void StatesManager::PlayBodyClip(const SoundRef& sound) {
    if (AudioSource* source = bodySource_.get())
        if (auto clip = sound.clip()) source->PlayOneShot(std::move(clip));
}

void StatesManager::HandleShootingLogic(RuntimeWeapon& c) {
    if (!c.w_actual) return;
    // The list is rewritten by each shot and stays filled afterwards, since the state stream sends
    // it through Rays().
    rays.resize(static_cast<size_t>(c.w_actual->stats.bulletAmount));
    const Vector3 aim = inp.aimPosition;
    const ParticleSystem* muzzle = nullptr;
    if (const WeaponHook* hook = c.w_hook.get(); hook && !hook->particles.empty())
        muzzle = hook->particles.front().get();
    // Without a muzzle particle system the soldier's own transform is the starting point.
    const Transform* from = muzzle ? muzzle->transform() : transform();
    const Vector3 m = from->position();
    const Vector3 origin = m - from->right() * kTraceBack;
    const float s = inp.targetSpread;
    for (ShootingRay& ray : rays) {
        const float x = Random::Range(-s, s);
        const float y = Random::Range(-s, s);
        const float z = Random::Range(-s, s);
        // Each ray gets its own turn of up to s degrees either way about each axis; a spread of 0
        // sends all of them straight at the aim point.
        const Vector3 d = Quaternion::Euler(x, y, z) * (aim - origin);
        bool hitSomething = false;
        const RaycastHit hit = Ballistics::RaycastShoot(origin, d, hitSomething, ignoreLayers);
        // What is stored starts at the muzzle, not at the point behind it from which the hit was
        // traced; the direction is the same.
        ray = {m, d};
        if (hitSomething) HandleDamage(hit, c);
    }
}

void StatesManager::HandleDamage(const RaycastHit& hit, RuntimeWeapon& c) {
    GameObject* target = hit.gameObject();
    if (!target) return;
    if (trainingGround()) {
        ShotEffect(hit);
        if (PolygonTarget* pm = target->GetComponentInParent<PolygonTarget>()) {
            // Practice targets and explosives are handled right here, with no match involved; a
            // target whose isInteracting is set takes no damage.
            if (!pm->isInteracting) GetHitPolygon(*pm, c, HitBoxOf(hit), hit.distance);
        } else if (ShootableExplosive* mina = FindInSelfOrBelow<ShootableExplosive>(target)) {
            if (!mina->end) mina->ExplodeHere();
        }
        return;
    }
    StatesManager* st = target->GetComponentInParent<StatesManager>();
    MatchController* match = Match();
    if (!st) {
        ShotEffect(hit);
        // A copy that is not local stops after the effect, so one shot is not reported by several
        // machines.
        if (!isLocal) return;
        ShootableExplosive* mina = FindInSelfOrBelow<ShootableExplosive>(target);
        if (mina && !mina->end) {
            // Marked before reporting, so when several rays of one shot strike the same mine,
            // ExpMina is called once.
            mina->end = true;
            if (match) match->ExpMina(mina->minaId, false);
        }
        return;
    }
    if (st == this) return;
    // Blood shows on allies and the dead too; the checks below decide about damage alone.
    if (mState && mState->objPool) PlaceEffect(mState->objPool->RequestObject("BloodEffect2"), hit);
    // Counts as an enemy only when both sides have a look and their isGrimholde differs.
    const bool enemy =
        st->character && character && st->character->isGrimholde != character->isGrimholde;
    if (enemy && !st->states.isDead && match && !match->inLobby && isLocal)
        GetHit(*st, c, HitBoxOf(hit), hit.distance);
}

void StatesManager::ShotEffect(const RaycastHit& hit) {
    if (!mState || !mState->objPool) return;
    GameObject* target = hit.gameObject();
    const char* key = target->CompareTag("stone")  ? "StoneEffect"
                      : target->CompareTag("wood") ? "WoodEffect"
                                                   : "MetalEffect";
    PlaceEffect(mState->objPool->RequestObject(key), hit);
}

// Takes no health from st directly: the damage goes to the match with this soldier as source and
// st as target. A hit without a HitPosition counts as part 0.
void StatesManager::GetHit(StatesManager& st, RuntimeWeapon& c, const HitPosition* hp, float d) {
    if (!c.w_actual) return;
    const int32_t part = hp ? hp->damageMultiply : 0;
    const float damage = BulletDamage(c.w_actual->stats, part, d, false);
    const int32_t kind = BulletKillType(part, states.isSlide);
    if (MatchController* m = Match()) m->SendDamage(damage, NetID, w_manager.wType, kind, st.NetID);
}

void StatesManager::GetHitPolygon(PolygonTarget& pm, RuntimeWeapon& c, const HitPosition* hp,
                                  float d) {
    if (!c.w_actual) return;
    const int32_t part = hp ? hp->damageMultiply : 0;
    pm.health -= BulletDamage(c.w_actual->stats, part, d, true);
    PlayerReferences* refs = mState ? mState->p_references.get() : nullptr;
    // The share of health lost: with baseHP 100 and 60 left it is 0.4. A zero baseHP would divide
    // by zero, so it is skipped.
    if (refs && refs->damage && pm.baseHP != 0.0f)
        refs->damage->value = 1.0f - pm.health / pm.baseHP;
    if (pm.health > 0.0f) return;
    pm.Death();
    if (refs) {
        // The counter and the head flag are set before the event is raised, so whatever answers it
        // reads this kill's values.
        if (refs->killsInRound) refs->killsInRound->ApplyChange(1);
        if (refs->inHead) refs->inHead->value = part == kHeadPart;
        if (refs->localKiller) refs->localKiller->Raise();
    }
    if (audioSource) audioSource->Kill();
}

// Here the roles are reversed from GetHit: id is the source of the explosion and this soldier is
// the one hurt.
void StatesManager::AddDamageExp(float d, int32_t id, bool mina) {
    if (MatchController* m = Match())
        m->SendDamage(d, id, mina ? kSlotMine : kSlotGrenade, kKillExplosion, NetID);
}

}  // namespace kravix
