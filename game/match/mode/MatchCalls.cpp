// The match's remote calls as every client receives them: each one's arguments checked for
// their types, its sender checked by the guard, then applied in the order the server relayed.
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "game/character/combat/DamageRules.h"
#include "game/character/combat/ObjectPooler.h"
#include "game/character/state/StatesManager.h"
#include "game/common/MultiplayerRoomState.h"
#include "game/controls/hud/DamageMarker.h"
#include "game/controls/hud/KillBar.h"
#include "game/controls/hud/PlayerUI.h"
#include "game/controls/hud/playerInfoTab.h"
#include "game/match/chat/ChatManager.h"
#include "game/match/room/MultiplayerGameMode.h"
#include "game/match/room/NetworkSystem.h"

namespace kravix {
namespace {

using net::ValueType;

// The arguments have exactly these types.
bool Shaped(const net::ValueArray& a, std::initializer_list<ValueType> types) {
    // The sizes are compared first, so a[i++] below cannot run past the end. An empty list accepts
    // only a call without arguments.
    if (a.size() != types.size()) return false;
    size_t i = 0;
    for (ValueType t : types)
        if (a[i++].type() != t) return false;
    return true;
}

}  // namespace

// Picks the branch by method name. Each branch checks the shape first, because i(k) indexes the
// array without a check of its own, then asks the guard, and only then changes the match. A call
// that fails is dropped without an answer. Names not matched here go whole to ExplosiveCall.
void MultiplayerGameMode::OnRemoteCall(const net::RemoteCall& call) {
    if (call.objectId != kMatchObjectId || !guard_) return;
    const net::ValueArray& a = call.args;
    const std::string& m = call.method;
    const int32_t from = call.sender;
    const net::Player* master = network->client().MasterClient();
    const int32_t masterId = master ? master->actorNumber : 0;
    auto i = [&](size_t k) { return a[k].AsInt(); };
    // Rates are judged on the frames' own clock: real seconds in play, never held back by a
    // stall's clamp, and the virtual seconds of a run that goes faster than real time, whose
    // shooters fire on that same clock.
    const double now = Time::realtimeSinceStartup;
    if (m == "PRC_BroadcastStartMatch") {
        if (!Shaped(a, {}) || !guard_->Master(from, masterId, m) || !inLobby) return;
        // Clearing the flag makes a repeated broadcast fall out at the check above, so it does not
        // restart the round again.
        inLobby = false;
        if (startMatch) startMatch->Raise();
        RestartRound();
    } else if (m == "RPC_SyncGameTime") {
        if (!Shaped(a, {ValueType::Int}) || !guard_->Master(from, masterId, m)) return;
        // A negative time is dropped even when the master sends it.
        if (i(0) >= 0) TakeTime(i(0), from);
    } else if (m == "RPC_StartNewRound") {
        if (!Shaped(a, {}) || !guard_->Master(from, masterId, m)) return;
        RestartRound();
    } else if (m == "RPC_EndRound") {
        if (!Shaped(a, {ValueType::Bool, ValueType::Int, ValueType::Int, ValueType::Bool,
                        ValueType::Bool, ValueType::Bool}) ||
            !guard_->Master(from, masterId, m))
            return;
        OnEndRound(a);
    } else if (m == "Damage") {
        if (!Shaped(a, {ValueType::Float, ValueType::Int, ValueType::Byte, ValueType::Int,
                        ValueType::Int}))
            return;
        // The arguments are, in order, the amount, the shooter's id, the weapon slot, the kill
        // type and the victim's id.
        const float d = a[0].AsFloat();
        const uint8_t w = a[2].AsByte();
        if (!guard_->Damage(from, d, i(1), w, i(3), i(4), now)) return;
        OnDamage(d, i(1), w, i(3), i(4));
    } else if (m == "RPC_AddHp" || m == "RPC_AddBr") {
        if (!Shaped(a, {ValueType::Int, ValueType::Int, ValueType::Int})) return;
        // Both calls carry the amount, the healer's id and the healed soldier's id; only the name
        // tells armour from health.
        const bool armour = m == "RPC_AddBr";
        if (!guard_->Heal(from, i(0), i(1), i(2), armour, now)) return;
        OnHeal(i(0), i(1), i(2), armour);
    } else if (m == "RPC_Res") {
        if (!Shaped(a, {ValueType::Int, ValueType::Int}) || !guard_->Res(from, i(0), i(1))) return;
        OnRes(i(0), i(1));
    } else if (m == "RPC_ChangeGameClass") {
        if (!Shaped(a, {ValueType::Int, ValueType::Int}) || !guard_->Own(from, i(1), m)) return;
        std::shared_ptr<PlayerContainer2> p = m_room->GetPlayer(i(1));
        // Only classes 1 to 4 are taken; any other number leaves oldClass as it was.
        if (p && p->states && i(0) >= 1 && i(0) <= 4) p->states->oldClass = i(0);
    } else if (m == "RPC_End") {
        if (!Shaped(a, {ValueType::Int}) || !guard_->Own(from, i(0), m)) return;
        OnEnd(i(0));
    } else if (m == "RPC_BombPickup" || m == "RPC_BombDrop" || m == "RPC_SetupBomb" ||
               m == "RPC_CanselSetupBomb") {
        OnBombCall(m, a, from);
    } else {
        ExplosiveCall(call);
    }
}

// Applies the four bomb calls in two steps: the shape, the numbers and the sender first, then
// whether the match is in a state where the call makes sense. A call that arrives too late, such
// as a plant after the round has ended, is dropped quietly.
void MultiplayerGameMode::OnBombCall(const std::string& m, const net::ValueArray& a, int32_t from) {
    auto i = [&](size_t k) { return a[k].AsInt(); };
    auto v = [&](size_t k) { return a[k].AsVector3(); };
    // A NaN or infinite component would pass on into the bomb's position or angles, so a call
    // holding one is dropped.
    auto finite = [](const Vector3& p) {
        return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    };
    if (m == "RPC_BombPickup") {
        if (!Shaped(a, {ValueType::Int}) || !guard_->Own(from, i(0), m)) return;
        // The bomb must be loose: no carrier (-1), not activated, and the round still running.
        if (bombPlayerId == -1 && !bombActivated && !roundEnd) BombPickup(i(0));
    } else if (m == "RPC_BombDrop") {
        // A drop names no player, so the sender is checked against carrier_ where the other bomb
        // calls use the id they carry.
        if (!Shaped(a, {ValueType::Vector3, ValueType::Vector3}) || !finite(v(0)) ||
            !finite(v(1)) || !guard_->Own(from, carrier_, m))
            return;
        if (bombPlayerId != -1) BombDrop(v(0), v(1));
    } else if (m == "RPC_SetupBomb") {
        if (!Shaped(a, {ValueType::Int}) || !guard_->Own(from, i(0), m)) return;
        if (!roundEnd) SetupBomb(i(0));
    } else if (m == "RPC_CanselSetupBomb") {
        if (!Shaped(a, {ValueType::Int, ValueType::Bool, ValueType::Vector3, ValueType::Vector3}) ||
            !finite(v(2)) || !finite(v(3)) || !guard_->Own(from, i(0), m))
            return;
        if (!roundEnd) CanselSetupBomb(i(0), a[1].AsBool(), v(2), v(3));
    }
}

// Takes the master's result whole, overwriting the scores and flags this client has counted
// itself, so clients that drifted apart agree again. All fields are set before EndRoundInfo and
// the endRound event, because the mode reads them there; team deathmatch, for one, compares
// team1Win with team2Win.
void MultiplayerGameMode::OnEndRound(const net::ValueArray& a) {
    gameEnd = a[0].AsBool();
    team1Win = a[1].AsInt();
    team2Win = a[2].AsInt();
    winTeamIsGh = a[3].AsBool();
    timerEnd = a[4].AsBool();
    bombActivated = a[5].AsBool();
    roundEnd = true;
    timer->isStopped = true;
    EndRoundInfo();
    if (endRound) endRound->Raise();
}

// Gives 2 for the local player, 1 for his team mates and 0 for the rest, or for everyone when
// there is no local player. The id is compared first, as the local player is on his own team too
// and would otherwise get 1.
int32_t MultiplayerGameMode::FeedSide(const PlayerContainer2& p) const {
    const PlayerContainer2* local = m_room->localPlayer.get();
    if (local && local->netID == p.netID) return 2;
    return local && local->isGrimholde == p.isGrimholde ? 1 : 0;
}

// Applies a hit on every client, then does what only the victim's or the shooter's own screen
// needs. A hit is dropped in the lobby, when either soldier is gone, when the victim is already
// dead, and after the round unless DamageAfterRound allows its kill type.
void MultiplayerGameMode::OnDamage(float d, int32_t kID, uint8_t wType, int32_t killType,
                                   int32_t dID) {
    std::shared_ptr<PlayerContainer2> vp = m_room->GetPlayer(dID);
    std::shared_ptr<PlayerContainer2> kp = m_room->GetPlayer(kID);
    StatesManager* victim = vp ? vp->states.get() : nullptr;
    StatesManager* killer = kp ? kp->states.get() : nullptr;
    if ((roundEnd && !DamageAfterRound(killType)) || inLobby || !victim || !killer ||
        victim->states.isDead)
        return;
    // Bullets of a shooter who has died in the meantime do nothing, but his explosives still
    // count.
    if (killer->states.isDead && killType != kKillExplosion) return;
    ApplyDamage(victim->health, victim->brone, d);
    if (victim->audioSource) victim->audioSource->Damage();
    if (victim->health <= 0.0f) Kill(*victim, *vp, *killer, *kp, wType, killType);
    // Bullet hits point the victim's screen at the shooter.
    if (killType <= kKillHead && kID != dID && m_room->localPlayer &&
        m_room->localPlayer->netID == dID)
        CreateDamage(killer->transform(), victim->transform());
    PlayerReferences* refs = m_room->p_references.get();
    // The rest is feedback for the shooter on his own client; damage to oneself gives none.
    if (!refs || kID == dID || !m_room->localPlayer || m_room->localPlayer->netID != kID) return;
    // The value is the share of health the victim has lost: a quarter of full health left gives
    // 0.75. An explosion is left out here and reported below only if it kills.
    if (killType != kKillExplosion && refs->damage)
        refs->damage->value = 1.0f - victim->health / kFullHealth;
    if (!victim->states.isDead) return;
    if (killType == kKillExplosion && refs->damage)
        refs->damage->value = 1.0f - victim->health / kFullHealth;
    if (refs->killsInRound) refs->killsInRound->ApplyChange(1);
    if (refs->inHead) refs->inHead->value = killType == kKillHead;
    // Raised after the kill count and the head flag are set, so listeners read the values of this
    // kill.
    if (refs->localKiller) refs->localKiller->Raise();
    if (killer->audioSource) killer->audioSource->Kill();
}

// Turns a fatal hit into a death: the alive count, both rows of the table, the killer's counters,
// the local player's events, the kill feed and last the mode's score. OnDamage calls it only for a
// victim not yet dead, which keeps the alive count from dropping twice for one death.
void MultiplayerGameMode::Kill(StatesManager& victim, PlayerContainer2& vp, StatesManager& killer,
                               const PlayerContainer2& kp, uint8_t wType, int32_t killType) {
    victim.KillCharacter();
    victim.states.isDead = true;
    (vp.isGrimholde ? team2Alive : team1Alive) -= 1;
    if (playerInfoTab* row = vp.infoTab.get()) row->UpdateKills(victim.kills, victim.death, true);
    const bool suicide = &victim == &killer;
    if (suicide) {
        // A suicide takes one from killsForGame and leaves kills as it is.
        killer.killsForGame -= 1;
    } else {
        killer.kills += 1;
        killer.killsForGame += 1;
        if (killType == kKillHead) killer.killsInHead += 1;
        // A head kill while sliding counts in both tallies, a body kill while sliding in the slide
        // tally alone.
        if (killType == kKillSlideHead) {
            killer.killsInSlide += 1;
            killer.killsInHead += 1;
        }
        if (killType == kKillSlideBody) killer.killsInSlide += 1;
        if (killType == kKillExplosion) killer.killsMina += 1;
    }
    if (playerInfoTab* row = kp.infoTab.get())
        row->UpdateKills(killer.kills, killer.death, killer.states.isDead);
    PlayerReferences* refs = m_room->p_references.get();
    if (m_room->localPlayer && m_room->localPlayer->netID == vp.netID && refs) {
        // After an explosion this is the victim's own id, otherwise the killer's. It is written
        // before localDead is raised, so listeners find the new value.
        if (refs->killerId)
            refs->killerId->value = killType == kKillExplosion ? vp.netID : kp.netID;
        if (refs->localDead) refs->localDead->Raise();
    } else if (auto* plate = dynamic_cast<PlayerUI*>(victim.pUI.get()); plate && TeamMate(vp)) {
        plate->ShowDeadTimer(0);
    }
    std::shared_ptr<Sprite> icon;
    // The icon stays null for a fall, a weapon number past the grenade slot, an empty slot or a
    // weapon without an icon; AddKill then shows suicideIcon.
    if (killType != kKillFall && wType <= kSlotGrenade) {
        std::shared_ptr<RuntimeWeapon>* slot = killer.w_manager.Slot(wType);
        if (slot && *slot && (*slot)->w_actual && !(*slot)->w_actual->icon.empty())
            icon = Resources::Load<Sprite>((*slot)->w_actual->icon);
    }
    AddKill(killType == kKillFall ? "" : killer.nikname, victim.nikname, FeedSide(kp), FeedSide(vp),
            std::move(icon), killType == kKillHead);
    // A suicide scores for the other side: a team 2 soldier who kills himself passes false, which
    // is a point for team 1 in team deathmatch.
    KillPlayer(suicide ? !kp.isGrimholde : kp.isGrimholde);
}

// Adds health or armour up to its cap and credits the healer with the points given. The dead and
// those already full are skipped, so no credit is earned on them.
void MultiplayerGameMode::OnHeal(int32_t hp, int32_t rId, int32_t netId, bool armour) {
    std::shared_ptr<PlayerContainer2> p = m_room->GetPlayer(netId);
    std::shared_ptr<PlayerContainer2> r = m_room->GetPlayer(rId);
    StatesManager* st = p ? p->states.get() : nullptr;
    StatesManager* healer = r ? r->states.get() : nullptr;
    if (!st || !healer || st->states.isDead) return;
    float& value = armour ? st->brone : st->health;
    const float cap = armour ? kFullArmour : kFullHealth;
    if (value >= cap) return;
    // Trimmed to what is missing, so the healer is not credited for the excess: with a cap of 100,
    // 25 points on 90 become 10.
    if (value + static_cast<float>(hp) > cap) hp = static_cast<int32_t>(cap - value);
    // A gap of less than one point is cut to 0 above: 99.5 of 100 gives 0, raised here to 1, and
    // the min below stops the value at 100.
    hp = std::max(hp, 1);
    value = std::min(cap, value + static_cast<float>(hp));
    (armour ? healer->countAddBr : healer->countAddHp) += hp;
    const RuntimeWeapon* kit = healer->w_manager.dop1_weapon.get();
    if (kit && kit->w_hook && kit->w_actual)
        kit->w_hook->PlayAudio(kit->w_actual->audio.firing.clip());
}

// Takes back what Kill did to the dead flag, the alive count and the table row, and credits the
// medic. The isDead test lets only the first of two revives through, or the team's alive count
// would rise twice for one soldier.
void MultiplayerGameMode::OnRes(int32_t reserId, int32_t deatherId) {
    std::shared_ptr<PlayerContainer2> p = m_room->GetPlayer(deatherId);
    std::shared_ptr<PlayerContainer2> r = m_room->GetPlayer(reserId);
    StatesManager* st = p ? p->states.get() : nullptr;
    StatesManager* medic = r ? r->states.get() : nullptr;
    if (roundEnd || !st || !medic || !st->states.isDead) return;
    st->Res();
    st->states.isDead = false;
    if (playerInfoTab* row = p->infoTab.get()) row->ResetPLayer();
    medic->countRes += 1;
    (p->isGrimholde ? team2Alive : team1Alive) += 1;
    PlayerReferences* refs = m_room->p_references.get();
    if (m_room->localPlayer && m_room->localPlayer->netID == deatherId && refs &&
        refs->localRespawn)
        refs->localRespawn->Raise();
    else if (auto* plate = dynamic_cast<PlayerUI*>(st->pUI.get()); plate && TeamMate(*p))
        plate->Act();
    // This shorter overload shows the revive icon, with the medic in the killer's place.
    AddKill(medic->nikname, st->nikname, FeedSide(*r), FeedSide(*p));
}

void MultiplayerGameMode::AddKill(std::string_view killer, std::string_view deather, int32_t kT,
                                  int32_t dT, std::shared_ptr<Sprite> weap, bool head) {
    KillBar* bar = killBar.get();
    if (!bar) return;
    bar->AddKill(ChatManager::ClearTag(killer), ChatManager::ClearTag(deather), kT, dT,
                 weap ? weap : suicideIcon, head);
}

void MultiplayerGameMode::AddKill(std::string_view killer, std::string_view deather, int32_t kT,
                                  int32_t dT) {
    AddKill(killer, deather, kT, dT, resIcon ? resIcon : suicideIcon, false);
}

// Borrows a marker from the pool and aims it from the victim `p` at the shooter `t`. Without a
// pool, a free object or the component, the hit simply shows no marker.
void MultiplayerGameMode::CreateDamage(Transform* t, Transform* p) {
    ObjectPooler* pool = m_room ? m_room->objPool.get() : nullptr;
    GameObject* go = pool ? pool->RequestObject(DamageMarker::kTemplate) : nullptr;
    DamageMarker* marker = go ? go->GetComponent<DamageMarker>() : nullptr;
    if (!marker) return;
    marker->target = t;
    marker->player = p;
    // Pointed at once, so the first drawn frame already shows the way.
    marker->Update();
}

// Closes the wait of a dead soldier. His plate and model are hidden before ResTimeEnd, because
// that may reset him for play and hiding him afterwards would undo it. One revived before this
// call arrives is no longer dead and is left alone.
void MultiplayerGameMode::OnEnd(int32_t id) {
    std::shared_ptr<PlayerContainer2> p = m_room->GetPlayer(id);
    StatesManager* st = p ? p->states.get() : nullptr;
    if (!st || !st->states.isDead) return;
    if (st->pUI) st->pUI->Hide();
    st->DeactivateModel();
    ResTimeEnd(id);
    PlayerReferences* refs = m_room->p_references.get();
    const PlayerContainer2* local = m_room->localPlayer.get();
    if (local && local->netID != id && local->isGrimholde == p->isGrimholde && refs &&
        refs->teamPlayerRemove)
        refs->teamPlayerRemove->Raise();
}

}  // namespace kravix
