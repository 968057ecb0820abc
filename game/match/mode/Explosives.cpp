// Mines and grenades in the match. Every client makes each explosive, shows its explosion, and
// tests only its own soldier against the blast; a hit is told to all as "Damage". An explosive
// hurts here when it is an enemy's or the local player's own, never a team mate's.
#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/character/combat/ObjectPooler.h"
#include "game/character/state/StatesManager.h"
#include "game/common/MultiplayerRoomState.h"
#include "game/controls/hud/DamageMarker.h"
#include "game/explosives/ExplosivePool.h"
#include "game/explosives/WayPoints.h"
#include "game/explosives/mina.h"
#include "game/match/mode/BombHook.h"
#include "game/match/mode/CallGuard.h"
#include "game/match/room/MultiplayerGameMode.h"
#include "game/match/room/NetworkSystem.h"

namespace kravix {
namespace {

using net::ValueType;

// A blast reaches this far; its damage is this over the distance.
constexpr float kBlastReach = 5.0f;
constexpr float kBlastPower = 750.0f;
// Layers 0, 1, 2, 4, 5 and 8: the world and the soldiers' capsules.
constexpr uint32_t kBlastMask = 311;
constexpr float kMineFuse = 1.0f;

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A 3D vector travels as three floats from argument `k` on.
bool Floats3(const net::ValueArray& a, size_t k, Vector3& v) {
    if (a.size() < k + 3) return false;
    for (size_t i = k; i < k + 3; ++i)
        if (a[i].type() != ValueType::Float) return false;
    v = Vector3(a[k].AsFloat(), a[k + 1].AsFloat(), a[k + 2].AsFloat());
    return Finite(v);
}

bool Ints(const net::ValueArray& a, size_t from, size_t count) {
    if (a.size() != from + count) return false;
    for (size_t i = from; i < from + count; ++i)
        if (a[i].type() != ValueType::Int) return false;
    return true;
}

GameObject* GrenadeInHand(StatesManager* st) {
    const RuntimeWeapon* w = st ? st->w_manager.dop4_weapon.get() : nullptr;
    return w ? w->m_instance.get() : nullptr;
}

}  // namespace

StatesManager* MultiplayerGameMode::LocalSoldier() const {
    const PlayerContainer2* local = m_room ? m_room->localPlayer.get() : nullptr;
    return local ? local->states.get() : nullptr;
}

void MultiplayerGameMode::ExpMina(int32_t minaId, bool walk) {
    Send(walk ? "RPC_MinaWalk" : "RPC_MinaEnd", {minaId});
}

void MultiplayerGameMode::SetupMina(const Vector3& pos, const Vector3& ang, int32_t p, int32_t m) {
    Send("RPC_SetupMina", {pos.x, pos.y, pos.z, ang.x, ang.y, ang.z, p, m});
}

void MultiplayerGameMode::Grenade(const Vector3& pos, const Vector3& s, int32_t p, int32_t g) {
    // It runs at once here, so the thrower sees his throw without the round trip.
    if (network)
        network->client().Rpc(kMatchObjectId, "RPC_Grenade", net::RpcTarget::All,
                              {pos.x, pos.y, pos.z, s.x, s.y, s.z, p, g});
}

void MultiplayerGameMode::ExpGrenade(int32_t g, const Vector3& pos) {
    Send("RPC_GrenadeEnd", {g, pos.x, pos.y, pos.z});
}

void MultiplayerGameMode::ExpGrenadeMini(int32_t p, const Vector3& pos) {
    Send("RPC_GrenadeEndMini", {p, pos.x, pos.y, pos.z});
}

bool MultiplayerGameMode::GrenadePosition(int32_t id, Vector3& pos) const {
    auto it = grenades.find(id);
    const mina* m = it == grenades.end() ? nullptr : it->second.get();
    if (!m) return false;
    pos = m->root()->transform()->position();
    return true;
}

void MultiplayerGameMode::ExplosiveCall(const net::RemoteCall& call) {
    const net::ValueArray& a = call.args;
    const std::string& m = call.method;
    const int32_t from = call.sender;
    Vector3 v1, v2;
    if (m == "RPC_SetupMina" || m == "RPC_Grenade") {
        if (!Floats3(a, 0, v1) || !Floats3(a, 3, v2) || !Ints(a, 6, 2)) return;
        const int32_t owner = a[6].AsInt();
        const int32_t id = a[7].AsInt();
        const bool grenade = m == "RPC_Grenade";
        if (!guard_->Explosive(from, owner, id, grenade ? v2.magnitude() : 0.0f, m)) return;
        if (grenade)
            RPC_Grenade(v1, v2, owner, id);
        else
            RPC_SetupMina(v1, v2, owner, id);
    } else if (m == "RPC_MinaWalk" || m == "RPC_MinaEnd") {
        if (!Ints(a, 0, 1) || !guard_->Present(from, m)) return;
        if (m == "RPC_MinaWalk")
            RPC_MinaWalk(a[0].AsInt());
        else
            RPC_MinaEnd(a[0].AsInt());
    } else if (m == "RPC_GrenadeEnd" || m == "RPC_GrenadeEndMini") {
        if (a.size() != 4 || a[0].type() != ValueType::Int || !Floats3(a, 1, v1)) return;
        const int32_t id = a[0].AsInt();
        if (m == "RPC_GrenadeEndMini") {
            if (guard_->Own(from, id, m)) RPC_GrenadeEndMini(id, v1);
            return;
        }
        auto it = grenades.find(id);
        const mina* g = it == grenades.end() ? nullptr : it->second.get();
        // One already gone is ignored; a live one is ended by its thrower alone.
        if (g && guard_->Own(from, g->playerId, m)) RPC_GrenadeEnd(id, v1);
    }
}

void MultiplayerGameMode::RPC_SetupMina(const Vector3& pos, const Vector3& ang, int32_t netId,
                                        int32_t minaId) {
    std::shared_ptr<PlayerContainer2> owner = m_room->GetPlayer(netId);
    const PlayerContainer2* local = m_room->localPlayer.get();
    if (!owner || minas.count(minaId)) return;
    mina* m =
        SpawnExplosive(*m_room, m_room->minaPrefab, pos, Quaternion::Euler(ang.x, ang.y, ang.z));
    if (!m) return;
    const bool mine = local && local->netID == netId;
    if (local && owner->isGrimholde == local->isGrimholde) {
        m->damage = mine;
        m->wp = SpawnMarker(*m_room, m_room->minaWayPoint);
    } else {
        m->damage = true;
    }
    if (inLobby) m->damage = false;
    m->minaId = minaId;
    m->playerId = netId;
    m->Init(mine, true);
    minas[minaId] = m;
}

void MultiplayerGameMode::RPC_Grenade(const Vector3& pos, const Vector3& strength, int32_t netId,
                                      int32_t gId) {
    std::shared_ptr<PlayerContainer2> owner = m_room->GetPlayer(netId);
    const PlayerContainer2* local = m_room->localPlayer.get();
    if (!owner || grenades.count(gId)) return;
    mina* m = SpawnExplosive(*m_room, m_room->grenadePrefab, pos, Quaternion::identity());
    if (!m) return;
    StatesManager* thrower = owner->states.get();
    if (GameObject* held = GrenadeInHand(thrower)) held->SetActive(false);
    const bool mine = local && local->netID == netId;
    const bool enemy = local && owner->isGrimholde != local->isGrimholde;
    if (mine || enemy) {
        m->damage = true;
        m->wp = SpawnMarker(*m_room, m_room->grenadeWayPoint);
    }
    if (inLobby) m->damage = false;
    m->minaId = gId;
    m->playerId = netId;
    m->Init(mine, false);
    grenades[gId] = m;
    const RuntimeWeapon* w = thrower ? thrower->w_manager.dop4_weapon.get() : nullptr;
    AudioSource* voice = thrower ? thrower->BodySource() : nullptr;
    if (w && w->w_actual && voice)
        if (auto clip = w->w_actual->audio.reload.clip()) voice->PlayOneShot(clip);
    if (Rigidbody* rb = m->root()->GetComponent<Rigidbody>())
        rb->AddForce(strength, ForceMode::VelocityChange);
}

void MultiplayerGameMode::RPC_MinaWalk(int32_t id) {
    auto it = minas.find(id);
    mina* m = it == minas.end() ? nullptr : it->second.get();
    if (!m) return;
    m->gameObject()->SetActive(false);
    if (AudioSource* a = m->root()->GetComponent<AudioSource>()) a->Play();
    StartCoroutine(MinaInvoke(id));
}

Routine MultiplayerGameMode::MinaInvoke(int32_t id) {
    co_await WaitForSeconds{kMineFuse};
    RPC_MinaEnd(id);
}

void MultiplayerGameMode::RPC_MinaEnd(int32_t id) {
    auto it = minas.find(id);
    if (it == minas.end()) return;
    mina* m = it->second.get();
    minas.erase(it);
    if (!m) return;
    m->end = true;
    m->Explode();
    if (m->damage)
        AddExpDamage(true, m->playerId, m->root()->transform()->position(), m->transform());
}

void MultiplayerGameMode::RPC_GrenadeEnd(int32_t id, const Vector3& pos) {
    auto it = grenades.find(id);
    if (it == grenades.end()) return;
    mina* m = it->second.get();
    grenades.erase(it);
    if (!m) return;
    // Where the thrower's copy went off; the explosion stops its body before any step moves it.
    m->root()->transform()->SetPosition(pos);
    m->end = true;
    m->Explode();
    if (m->damage)
        AddExpDamage(false, m->playerId, pos + Vector3(0.0f, 0.2f, 0.0f), m->transform());
}

void MultiplayerGameMode::RPC_GrenadeEndMini(int32_t id, const Vector3& pos) {
    std::shared_ptr<PlayerContainer2> holder = m_room->GetPlayer(id);
    if (!holder) return;
    StatesManager* st = holder->states.get();
    if (GameObject* held = GrenadeInHand(st)) held->SetActive(false);
    if (AudioSource* a = st ? st->BodySource() : nullptr)
        if (auto clip = SoundRef(kExplosionSound).clip()) a->PlayOneShot(clip);
    Transform* blast = ShowBlast(*m_room, m_room->grenadePrefab, pos);
    const PlayerContainer2* local = m_room->localPlayer.get();
    if (inLobby || !local) return;
    if (local->netID == id || local->isGrimholde != holder->isGrimholde)
        AddExpDamage(false, id, pos, blast);
}

void MultiplayerGameMode::AddExpDamage(bool isMina, int32_t pId, const Vector3& mPos,
                                       Transform* m) {
    StatesManager* st = LocalSoldier();
    if (roundEnd || !st || st->states.isDead) return;
    const auto* capsule = st->gameObject()->GetComponent<CharacterController>();
    if (!capsule) return;
    const Bounds b = CapsuleBounds(*capsule);
    float distance = 0.0f;
    // A blast inside the capsule (a mine under the feet) meets no surface on the way out.
    if (!b.Contains(mPos)) {
        RaycastHit hit;
        const Vector3 dir = b.center - mPos;
        if (!Physics::Raycast(mPos, dir, hit, kBlastReach, LayerMask(kBlastMask))) return;
        const StatesManager* met = hit.gameObject()->GetComponentInParent<StatesManager>();
        // Walls and other soldiers in between shield completely.
        if (!met || met->NetID != st->NetID) return;
        distance = hit.distance;
    }
    float d = CallGuard::kMaxExplosionDamage;
    if (distance > 0.0f) d = std::min(d, kBlastPower / distance);
    st->AddDamageExp(d, pId, isMina);
    GameObject* arrow =
        m && m_room->objPool ? m_room->objPool->RequestObject(DamageMarker::kTemplate) : nullptr;
    if (auto* marker = arrow ? arrow->GetComponent<DamageMarker>() : nullptr) {
        marker->target = m;
        marker->player = st->transform();
        arrow->SetActive(true);
    }
}

void MultiplayerGameMode::ClearMinas() {
    for (auto* table : {&minas, &grenades})
        for (auto& [id, m] : *table)
            if (mina* e = m.get()) e->PutAway();
    minas.clear();
    grenades.clear();
}

void MultiplayerGameMode::ClearMina(int32_t pId) {
    for (auto* table : {&minas, &grenades})
        for (auto it = table->begin(); it != table->end();) {
            mina* m = it->second.get();
            if (m && m->playerId != pId) {
                ++it;
                continue;
            }
            if (m) m->PutAway();
            it = table->erase(it);
        }
}

}  // namespace kravix
