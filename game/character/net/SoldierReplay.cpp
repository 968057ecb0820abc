// A remote copy's frame: the streamed aim and look points smoothed in, the owner's one-shot
// animations, reloads and revives replayed, and his shots drawn as effects without damage.
#include <algorithm>

#include "game/character/combat/Ballistics.h"
#include "game/character/state/StatesManager.h"

namespace kravix {
namespace {

// Share of the remaining distance covered per second of frame time: a frame of 1/60 s moves the
// points 15% of the way, and one of 1/9 s or longer puts them right on the target.
constexpr float kSmoothing = 9.0f;

}  // namespace

// Runs one frame of a remote copy. ReadState leaves targets and pending flags behind; this moves
// towards the targets and uses up each flag once.
void StatesManager::NetworkTick(float d) {
    if (states.isDead) return;
    delta = d;
    const float t = std::min(delta * kSmoothing, 1.0f);
    inp.aimPosition = Vector3::Lerp(inp.aimPosition, targetAimPosition, t);
    inp.lookPosition = Vector3::Lerp(inp.lookPosition, targetLookPosition, t);
    RuntimeWeapon* cur = w_manager.GetCurrent();
    if (sendAnim) {
        // Cleared before the hash is looked at, so an animation with no branch below is dropped
        // and not tried again each frame.
        sendAnim = false;
        if (targetHash == hash.res) {
            if (w_manager.wType == kSlotDop2) {
                if (a_hook) a_hook->disable_m_h = true;
                if (anim) anim->CrossFade(hash.res, 0.7f);
                reser = true;
                // The same clock times the reload further down.
                rT = 0.0f;
                if (cur && cur->w_hook && cur->w_actual)
                    cur->w_hook->PlayAudio(cur->w_actual->audio.firing.clip());
            }
        } else if (targetHash == hash.grenadeSt) {
            if (a_hook) a_hook->disable_m_h = true;
            if (const RuntimeWeapon* g = w_manager.dop4_weapon.get(); g && g->w_actual)
                PlayBodyClip(g->w_actual->audio.firing);
            if (anim) anim->CrossFade(targetHash, 0.2f);
        } else if (targetHash == hash.grenadeEnd) {
            if (a_hook) a_hook->disable_m_h = true;
            if (anim) anim->Play(hash.grenadeEnd);
        } else if (targetHash == hash.jump) {
            if (audioSource) audioSource->Jump();
            if (anim) anim->CrossFade(targetHash, 0.2f);
        }
    }
    if (sendReload) {
        sendReload = false;
        states.isInteracting = true;
        if (a_hook) a_hook->interacting = true;
        if (cur && cur->w_actual) PlayBodyClip(cur->w_actual->audio.reload);
    }
    if (states.isInteracting) {
        rT += delta;
        // Without a weapon the time is zero, so the interaction ends on the first frame that adds
        // to rT.
        const float reloadTime = cur && cur->w_actual ? cur->w_actual->stats.reloadTime : 0.0f;
        if (rT > reloadTime) {
            states.isInteracting = false;
            if (a_hook) a_hook->interacting = false;
            rT = 0.0f;
        }
    }
    TickRevive();
    HandleAnimationsAll();
    if (a_hook) a_hook->Tick(d);
    HandleClientShooting();
}

// Draws a shot announced by the stream. The flag is cleared before the weapon is checked, so a
// shot that arrives while there is no weapon is dropped and does not go off later.
void StatesManager::HandleClientShooting() {
    if (!broadcastShootWeapon) return;
    broadcastShootWeapon = false;
    RuntimeWeapon* cur = w_manager.GetCurrent();
    if (!cur || !cur->w_actual) return;
    cur->ShootWeapon();
    // The copy's magazine only drives the muzzle: it never runs dry between the owner's reloads.
    if (cur->curAmmo <= 0) cur->curAmmo = cur->w_actual->stats.magAmmo;
    PlayBodyClip(cur->w_actual->audio.firing);
    // These are the rays the owner sent, not ones worked out from the copy's aim, which trails
    // behind his because of the smoothing. Each ray is traced again here against the copy's own
    // layer mask, and only those that hit something are passed on.
    for (const ShootingRay& ray : rays) {
        bool hit = false;
        const RaycastHit h =
            Ballistics::RaycastShoot(ray.origin, ray.direction, hit, ignoreLayersClient);
        if (hit) HandleDamage(h, *cur);
    }
}

}  // namespace kravix
