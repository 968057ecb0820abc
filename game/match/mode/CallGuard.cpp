#include "game/match/mode/CallGuard.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "game/character/combat/DamageRules.h"
#include "game/character/state/StatesManager.h"
#include "game/common/MultiplayerRoomState.h"

namespace kravix {
namespace {

bool SameTeam(const MultiplayerRoomState& room, int32_t a, int32_t b) {
    auto pa = room.GetPlayer(a);
    auto pb = room.GetPlayer(b);
    return pa && pb && pa->isGrimholde == pb->isGrimholde;
}

// The most one hit of the weapon deals: at point-blank range on its strongest body part.
float MaxHit(const WeaponStat& s) {
    float best = BulletDamage(s, 0, 0.0f, false);
    const int32_t parts = std::max<int32_t>(static_cast<int32_t>(s.multiply.size()), kHeadPart + 1);
    for (int32_t part = 0; part < parts; ++part)
        best = std::max(best, BulletDamage(s, part, 0.0f, false));
    return best;
}

}  // namespace

StatesManager* CallGuard::Soldier(int32_t id) const {
    auto p = room_ ? room_->GetPlayer(id) : nullptr;
    return p ? p->states.get() : nullptr;
}

bool CallGuard::WithinRate(std::vector<double>& times, double now, double limit, size_t add) {
    // A vector, not a deque: once it has held a second's worth it never allocates again.
    const auto kept = std::find_if(times.begin(), times.end(),
                                   [now](double t) { return now - t <= 1.0 && now >= t; });
    times.erase(times.begin(), kept);
    if (static_cast<double>(times.size() + add) > limit) return false;
    // Room for all the window may hold, so that its growth allocates once, not step by step.
    const auto most = static_cast<size_t>(std::max(0.0, limit));
    if (times.capacity() < most) times.reserve(most);
    times.insert(times.end(), add, now);
    return true;
}

bool CallGuard::Refuse(int32_t sender, std::string_view method, std::string_view why) {
    ++refused_;
    Refusals& r = bySender_[sender];
    ++r.count;
    if (r.logged) return false;
    r.logged = true;
    char line[256];
    std::snprintf(line, sizeof line,
                  "match: refused \"%.*s\" from player %d: %.*s (further refusals from this player "
                  "are counted, not logged)",
                  static_cast<int>(method.size()), method.data(), sender,
                  static_cast<int>(why.size()), why.data());
    Log::Warning(line);
    return false;
}

uint64_t CallGuard::refusedFrom(int32_t sender) const {
    auto it = bySender_.find(sender);
    return it == bySender_.end() ? 0 : it->second.count;
}

void CallGuard::Expect(int32_t actor) {
    bySender_.try_emplace(actor);
    hits_[actor].reserve(kHitWindowRoom);
    kitUses_[actor].reserve(kKitUsesPerSecond);
}

void CallGuard::Forget(int32_t actor) {
    hits_.erase(actor);
    kitUses_.erase(actor);
}

bool CallGuard::Damage(int32_t sender, float d, int32_t kID, uint8_t wType, int32_t killType,
                       int32_t dID, double now) {
    constexpr std::string_view m = "Damage";
    if (!std::isfinite(d) || d < 0.0f) return Refuse(sender, m, "damage is no figure");
    if (wType > kSlotGrenade) return Refuse(sender, m, "no such weapon slot");
    StatesManager* victim = Soldier(dID);
    if (!victim) return Refuse(sender, m, "the victim is not in the match");
    if (killType == kKillFall) {
        if (sender != dID || kID != dID) return Refuse(sender, m, "a fall is told by the faller");
        if (d > kMaxFallDamage) return Refuse(sender, m, "no fall hurts that much");
        return true;
    }
    if (killType == kKillExplosion) {
        if (sender != dID) return Refuse(sender, m, "an explosion is told by its victim");
        if (wType != kSlotMine && wType != kSlotGrenade)
            return Refuse(sender, m, "only mines and grenades explode");
        if (!Soldier(kID)) return Refuse(sender, m, "the explosive's owner is not in the match");
        if (d > kMaxExplosionDamage) return Refuse(sender, m, "no explosive hurts that much");
        return true;
    }
    if (killType < kKillSlideBody || killType > kKillHead)
        return Refuse(sender, m, "no such kill type");
    if (sender != kID) return Refuse(sender, m, "a hit is told by its shooter");
    if (kID == dID) return Refuse(sender, m, "a shooter cannot hit himself");
    StatesManager* shooter = Soldier(kID);
    if (!shooter) return Refuse(sender, m, "the shooter is not in the match");
    if (shooter->states.isDead) return Refuse(sender, m, "a dead soldier shoots nothing");
    std::shared_ptr<RuntimeWeapon>* slot = shooter->w_manager.Slot(wType);
    const RuntimeWeapon* w = slot ? slot->get() : nullptr;
    if (!w || !w->w_actual || !IsFirearm(w->w_actual->weaponType))
        return Refuse(sender, m, "no firearm in that slot");
    const WeaponStat& s = w->w_actual->stats;
    if (d > MaxHit(s) * 1.001f + 0.01f) return Refuse(sender, m, "more than one hit can deal");
    const float rate = std::max(s.fireRate, 0.01f);
    const double pellets = std::max(1, s.bulletAmount) * std::max(1, s.bulletPup + 1);
    const double limit = pellets * (1.0 / rate + 1.0) * kHitSlack;
    if (!WithinRate(hits_[kID], now, limit, 1))
        return Refuse(sender, m, "more hits than the weapon fires");
    return true;
}

bool CallGuard::Heal(int32_t sender, int32_t hp, int32_t rId, int32_t netId, bool armour,
                     double now) {
    const std::string_view m = armour ? "RPC_AddBr" : "RPC_AddHp";
    if (sender != rId) return Refuse(sender, m, "a heal is told by its healer");
    StatesManager* healer = Soldier(rId);
    if (!healer || !Soldier(netId)) return Refuse(sender, m, "not in the match");
    if (healer->states.isDead) return Refuse(sender, m, "a dead soldier heals nobody");
    if (WeaponTypeOf(healer->w_manager.dop1_weapon.get()) != (armour ? kArmourKit : kMedKit))
        return Refuse(sender, m, "the healer carries no such kit");
    if (!SameTeam(*room_, rId, netId)) return Refuse(sender, m, "enemies are not healed");
    if (hp < 0 || hp > kKitDose) return Refuse(sender, m, "more than the kit's charge");
    if (!WithinRate(kitUses_[rId], now, kKitUsesPerSecond, 1))
        return Refuse(sender, m, "the kit is used faster than it works");
    return true;
}

bool CallGuard::Res(int32_t sender, int32_t reserId, int32_t deatherId) {
    constexpr std::string_view m = "RPC_Res";
    if (sender != reserId) return Refuse(sender, m, "a revive is told by its medic");
    StatesManager* medic = Soldier(reserId);
    StatesManager* dead = Soldier(deatherId);
    if (!medic || !dead) return Refuse(sender, m, "not in the match");
    if (reserId == deatherId) return Refuse(sender, m, "nobody revives himself");
    if (medic->states.isDead) return Refuse(sender, m, "a dead medic revives nobody");
    // Once the revive window has closed the body is gone, and nothing is left to revive.
    if (dead->activeModel && !dead->activeModel->activeSelf())
        return Refuse(sender, m, "the body has been removed");
    if (WeaponTypeOf(medic->w_manager.dop2_weapon.get()) != kReviveTool)
        return Refuse(sender, m, "the medic carries no revive tool");
    if (!SameTeam(*room_, reserId, deatherId)) return Refuse(sender, m, "enemies are not revived");
    const float apart =
        Vector3::Distance(medic->transform()->position(), dead->transform()->position());
    if (apart > kReviveReach) return Refuse(sender, m, "out of the tool's reach");
    return true;
}

bool CallGuard::Own(int32_t sender, int32_t id, std::string_view method) {
    if (sender != id) return Refuse(sender, method, "only for the sender's own soldier");
    return true;
}

bool CallGuard::Master(int32_t sender, int32_t master, std::string_view method) {
    if (master == 0 || sender != master) return Refuse(sender, method, "only the master sends it");
    return true;
}

bool CallGuard::Explosive(int32_t sender, int32_t owner, int32_t id, float speed,
                          std::string_view method) {
    if (sender != owner) return Refuse(sender, method, "an explosive is laid by its owner");
    if (!Soldier(owner)) return Refuse(sender, method, "not in the match");
    const int64_t first = static_cast<int64_t>(owner) * 100;
    if (id < first || id >= first + kExplosiveIds)
        return Refuse(sender, method, "not one of the owner's explosive ids");
    if (!std::isfinite(speed) || speed > kMaxThrow)
        return Refuse(sender, method, "thrown faster than a hand throws");
    return true;
}

bool CallGuard::Present(int32_t sender, std::string_view method) {
    if (!Soldier(sender)) return Refuse(sender, method, "not in the match");
    return true;
}

}  // namespace kravix
