// What a player knows of his tools and of the team mates they serve: the slot buttons on his
// screen with their charge, the target bar that comes up while the tool points at a team mate
// within its reach, the mates he sees (their health and armour as that bar reads them) and the
// plates of the downed ones still counting down their revive window.
#include "engine/physics/Collider.h"
#include "game/bots/BotPilot.h"
#include "game/character/combat/DamageRules.h"
#include "game/character/state/StatesManager.h"
#include "game/character/weapons/Weapon.h"
#include "game/common/MultiplayerRoomState.h"
#include "game/controls/touch/ControlLook.h"
#include "game/controls/touch/SimpleButtons.h"

namespace kravix {
namespace {

// The eyes and a standing mate's chest above the feet.
constexpr float kEyes = 1.6f;
constexpr float kMateChest = 1.25f;

// Where a fallen soldier's body lies: the middle of his ragdoll's parts, else `fallback`.
Vector3 Body(const StatesManager& st, const Vector3& fallback) {
    Vector3 sum;
    int n = 0;
    for (const Ref<Collider>& c : st.RagdollColliders()) {
        if (const Collider* part = c.get()) {
            sum += part->transform()->position();
            ++n;
        }
    }
    return n > 0 ? sum / static_cast<float>(n) : fallback;
}

}  // namespace

void BotPilot::SeeTools(StatesManager& st) {
    BotToolView& t = senses_.tools;
    for (size_t i = 0; i < t.kind.size(); ++i) {
        const std::shared_ptr<RuntimeWeapon>* slot = st.w_manager.Slot(static_cast<uint8_t>(i));
        const RuntimeWeapon* w = slot ? slot->get() : nullptr;
        t.kind[i] = WeaponTypeOf(w);
        t.charge[i] = w ? w->curAmmo : 0;
        const switchBut* b = i < controls.switches.size() ? controls.switches[i].get() : nullptr;
        t.button[i] = b && b->gameObject()->activeInHierarchy();
    }
    const RuntimeWeapon* held = st.w_manager.GetCurrent();
    t.inHand = WeaponTypeOf(held);
    t.onMate = controls.bline && IsShown(controls.bline.get());
    t.reviving = st.reser;
    t.hand = held && held->w_hook ? held->w_hook->transform()->position()
                                  : senses_.feet + Vector3::up() * kEyes;
    t.mates.clear();
    // Only a kit's owner looks whether a hurt team mate is in sight: a line of sight each.
    const int32_t kit = t.kind[kSlotDop1];
    const bool looks = kit == kMedKit || kit == kArmourKit;
    const Vector3 eye = senses_.feet + Vector3::up() * kEyes;
    for (const auto& p : room->all_players) {
        StatesManager* other = p ? p->states.get() : nullptr;
        if (!other || other == &st || p->isGrimholde != senses_.grimholde) continue;
        BotMate m;
        m.netID = p->netID;
        m.feet = other->transform()->position();
        m.health = other->health;
        m.armour = other->brone;
        if (other->states.isDead) {
            // His body lies there while the window is open; then it goes with his plate's count.
            m.down = other->activeModel && other->activeModel->activeSelf();
            if (!m.down) continue;
            m.feet = Body(*other, m.feet);
        } else if (looks && (m.health < kFullHealth || m.armour < kFullArmour) &&
                   (m.feet - senses_.feet).sqrMagnitude() < kBotMateRange * kBotMateRange) {
            m.seen = BotCanSee(eye, m.feet + Vector3::up() * kMateChest);
        }
        t.mates.push_back(m);
    }
}

}  // namespace kravix
