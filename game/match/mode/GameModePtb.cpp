#include "game/match/mode/GameModePtb.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "game/character/combat/DamageRules.h"
#include "game/character/state/StatesManager.h"
#include "game/common/MultiplayerRoomState.h"
#include "game/explosives/WayPoints.h"
#include "game/match/end/MatchPrize.h"
#include "game/match/maps/Map.h"
#include "game/match/mode/BeforeStartRound.h"
#include "game/match/mode/BombHook.h"
#include "game/match/mode/CallGuard.h"
#include "game/match/mode/bomb.h"
#include "game/match/mode/roundsManager.h"

namespace kravix {
namespace {

// What shields a soldier from a blast: the level and the soldiers (as the mines see it).
constexpr uint32_t kBlastMask = 311u;

}  // namespace

void GameModePtb::Awake() {
    MultiplayerGameMode::Awake();
    if (!bomba) bomba = BuildBomb(nullptr);
    // The base put the touch hook here; in this mode it also looks for the bomb.
    if (auto* hook = gameObject()->GetComponent<BombHook>()) hook->target = bomba;
}

bool GameModePtb::LocalAttacks() const {
    const PlayerContainer2* local = m_room ? m_room->localPlayer.get() : nullptr;
    return local && local->isGrimholde == plantedIsGh;
}

bool GameModePtb::BySite(const Vector3& pos) const {
    const Transform* a = plant1.get();
    const Transform* b = plant2.get();
    if (!a && !b) return true;
    const float reach = kSiteReach + kReachSlack;
    return (a && Vector3::Distance(pos, a->position()) <= reach) ||
           (b && Vector3::Distance(pos, b->position()) <= reach);
}

void GameModePtb::SetPlayerSpawnPosition() {
    // Worked out from the rounds played, so a repeated restart never swaps twice.
    plantedIsGh = ((team1Win + team2Win) / 3) % 2 == 1;
    SpawnIn(LocalAttacks() ? spawnPos1.get() : spawnPos2.get());
    checkBomb = !inLobby && LocalAttacks();
    // The sides may just have changed: only the attackers see where the bomb is.
    if (checkBomb)
        MarkBomb();
    else
        HideMarker();
}

void GameModePtb::MarkBomb() {
    WayPoints* wp = bombWaypoint.get();
    bomb* b = bomba.get();
    if (!wp || !b) return;
    wp->target = b->transform();
    wp->offset = Vector3(0.0f, kMarkerOverBomb, 0.0f);
    wp->gameObject()->SetActive(true);
}

void GameModePtb::MarkCarrier(int32_t i, StatesManager& st) {
    WayPoints* wp = bombWaypoint.get();
    if (!wp) return;
    // The carrier himself knows he has it (the drop button): a marker on his own head would
    // sit on his camera.
    if (IsLocal(i)) {
        HideMarker();
        return;
    }
    Transform* head = st.anim ? st.anim->GetBoneTransform(HumanBodyBones::Head) : nullptr;
    wp->target = head ? head : st.transform();
    wp->offset = Vector3(0.0f, head ? kMarkerOverHead : 1.8f + kMarkerOverHead, 0.0f);
    wp->gameObject()->SetActive(true);
}

void GameModePtb::HideMarker() {
    if (WayPoints* wp = bombWaypoint.get()) wp->gameObject()->SetActive(false);
}

void GameModePtb::ResTimeEnd(int32_t id) {
    if (!m_room->localPlayer || m_room->localPlayer->netID != id) return;
    // No respawn in this mode: the death panel turns to spectating.
    bodyGone_ = true;
    ShowDeathView(1);
    PlayerReferences* refs = m_room->p_references.get();
    if (refs && refs->teamPlayerRemove) refs->teamPlayerRemove->Raise();
}

void GameModePtb::KillKameraDeact() {
    // The body may have gone while the kill camera ran: the panel then opens on spectating, and
    // the view, free of the kill camera now, moves to a team mate.
    ShowDeathView(bodyGone_ ? 1 : 0);
    MultiplayerGameMode::KillKameraDeact();
    PlayerReferences* refs = m_room->p_references.get();
    if (bodyGone_ && refs && refs->teamPlayerRemove) refs->teamPlayerRemove->Raise();
}

void GameModePtb::ShowDeathView(int child) {
    GameObject* bar = deathBar.get();
    if (!bar || bar->transform()->childCount() < 2) return;
    bar->transform()->GetChild(0)->gameObject()->SetActive(child == 0);
    bar->transform()->GetChild(1)->gameObject()->SetActive(child == 1);
}

void GameModePtb::Win(bool team2) {
    if (roundEnd || decided_) return;
    decided_ = true;
    (team2 ? team2Win : team1Win) += 1;
    winTeamIsGh = team2;
}

void GameModePtb::KillPlayer(bool) {
    if (decided_ || (team1Alive > 0 && team2Alive > 0)) return;
    if (team1Alive > 0) {
        // Team 2 is down; with its bomb ticking the defenders must still defuse.
        if (plantedIsGh && bombActivated) return;
        Win(false);
    } else {
        if (!plantedIsGh && bombActivated) return;
        Win(true);
    }
    EndRound();
}

void GameModePtb::StartGame() {
    MultiplayerGameMode::StartGame();
    if (BeforeStartRound* a = textManager.get()) a->StartPtb(LocalAttacks());
}

void GameModePtb::EndRound() {
    if (timerEnd && bombActivated) {
        Win(plantedIsGh);
        Blast();
    } else if (timerEnd) {
        Win(!plantedIsGh);
    }
    if (roundsManager* r = roundsInfo.get()) r->UpdateRounds(team1Win, team2Win);
    const int32_t rounds = m_room->curMap ? m_room->curMap->maxRounds : 6;
    if (!roundEnd && (team1Win >= rounds || team2Win >= rounds)) gameEnd = true;
    MultiplayerGameMode::EndRound();
}

void GameModePtb::Blast() {
    if (blastOpen_) return;
    blastOpen_ = true;
    if (bomb* b = bomba.get()) b->Explode();
    checkBomb = false;
    HideMarker();
    if (imBombActivated) bombExpCount += 1;
    if (boom) boom->Raise();
    // Each client tells the blast on its own soldier, as for any explosive.
    const PlayerContainer2* local = m_room->localPlayer.get();
    StatesManager* st = local ? local->states.get() : nullptr;
    if (!st || st->states.isDead || !bomba) return;
    const Vector3 from = bomba->transform()->position() + Vector3(0.0f, 0.3f, 0.0f);
    const Vector3 to = st->transform()->position() + Vector3(0.0f, 1.0f, 0.0f);
    const float d = Vector3::Distance(from, to);
    if (d > bomb::kBlastReach) return;
    RaycastHit hit;
    if (d > 0.01f &&
        Physics::Raycast(from, to - from, hit, d, LayerMask(kBlastMask),
                         QueryTriggerInteraction::Ignore) &&
        hit.collider && hit.collider->transform()->root() != st->transform()->root())
        return;
    const float damage =
        std::min(CallGuard::kMaxExplosionDamage, bomb::kBlastAtOne / std::max(d, 1.0f));
    const int32_t killer = m_room->GetPlayer(planter_) ? planter_ : local->netID;
    SendDamage(damage, killer, kSlotGrenade, kKillExplosion, local->netID);
}

bool GameModePtb::DamageAfterRound(int32_t killType) const {
    return blastOpen_ && killType == kKillExplosion;
}

void GameModePtb::EndRoundInfo() {
    // The master's result may come before this client's own clock has run out: a planted bomb
    // goes off here all the same.
    if (timerEnd && bombActivated) Blast();
    // The round is decided: the marker goes until the next round's spawn.
    HideMarker();
    if (BeforeStartRound* a = textManager.get()) {
        if (team1Count > 0 && team2Count > 0)
            a->EndForPtb(LocalWon(), timerEnd, bombActivated, winTeamIsGh == plantedIsGh);
        else
            a->EndForPtb(true, false, false, true);
    }
    MultiplayerGameMode::EndRoundInfo();
}

void GameModePtb::BombPickup(int32_t i) {
    std::shared_ptr<PlayerContainer2> p = m_room->GetPlayer(i);
    StatesManager* st = p ? p->states.get() : nullptr;
    // Only a living attacker takes the bomb.
    if (!st || st->states.isDead || p->isGrimholde != plantedIsGh) return;
    if (bomb* b = bomba.get()) b->BombPickup();
    bombPlayerId = i;
    carrier_ = i;
    if (st->audioSource) st->audioSource->Bomb(0);
    if (!LocalAttacks()) return;
    checkBomb = false;
    if (!roundEnd) MarkCarrier(i, *st);
    if (BeforeStartRound* a = textManager.get()) a->BombUp(true);
    if (IsLocal(i) && bombaPickuped) bombaPickuped->Raise();
}

void GameModePtb::BombDrop(const Vector3& p, const Vector3& a) {
    std::shared_ptr<PlayerContainer2> c = m_room->GetPlayer(carrier_);
    if (StatesManager* st = c ? c->states.get() : nullptr; st && st->audioSource)
        st->audioSource->Bomb(1);
    if (bomb* b = bomba.get()) b->BombDrop(p, a);
    bombPlayerId = -1;
    carrier_ = -1;
    if (!LocalAttacks()) return;
    checkBomb = true;
    if (!roundEnd) MarkBomb();
    if (BeforeStartRound* t = textManager.get()) t->BombUp(false);
}

void GameModePtb::SetupBomb(int32_t id) {
    if (bombActivated && bombPlayerId != -1) return;
    std::shared_ptr<PlayerContainer2> p = m_room->GetPlayer(id);
    StatesManager* st = p ? p->states.get() : nullptr;
    if (!st || st->states.isDead) return;
    // Only the carrier plants, and only a defender defuses.
    if (!bombActivated && id != carrier_) return;
    if (bombActivated && p->isGrimholde == plantedIsGh) return;
    st->SetupBomb();
    if (bomb* b = bomba.get()) {
        Transform* hand =
            st->anim ? st->anim->GetBoneTransform(HumanBodyBones::RightHand) : nullptr;
        b->transform()->SetParent(hand ? hand : st->transform(), false);
        b->transform()->SetLocalPosition(kHandPos);
        b->transform()->SetLocalRotation(Quaternion::Euler(kHandEuler));
        b->transform()->SetLocalScale(Vector3::one());
        b->BombDrop(b->transform()->position(), b->transform()->eulerAngles());
        b->transform()->SetParent(hand ? hand : st->transform(), true);
    }
    bombPlayerId = id;
    if (IsLocal(id) && localSetupBomb) localSetupBomb->Raise();
}

void GameModePtb::BombToController() {
    if (bomb* b = bomba.get()) b->transform()->SetParent(transform(), true);
}

void GameModePtb::CanselSetupBomb(int32_t id, bool end, const Vector3& pos, const Vector3& ang) {
    // Only the one who started may finish or break off.
    if (bombPlayerId != id) return;
    BombToController();
    std::shared_ptr<PlayerContainer2> p = m_room->GetPlayer(id);
    StatesManager* st = p ? p->states.get() : nullptr;
    const bool alive = st && !st->states.isDead;
    bomb* b = bomba.get();
    if (end && !bombActivated && alive && BySite(pos)) {
        if (IsLocal(id)) {
            imBombActivated = true;
            if (localEndSetupBomb) localEndSetupBomb->Raise();
        }
        if (b) b->BombDrop(pos, ang);
        bombPlayerId = -1;
        carrier_ = -1;
        planter_ = id;
        bombActivated = true;
        checkBomb = false;
        st->bombSetupCount += 1;
        if (BeforeStartRound* a = textManager.get()) a->SetForBombPlaced();
        if (LocalAttacks()) MarkBomb();
        timer->SetTime(kBombTime);
        if (b) bombPos = b->transform()->position();
    } else if (end && bombActivated && alive) {
        if (b) b->BombDrop(pos, ang);
        if (!decided_) {
            st->bombDeactCount += 1;
            Win(!plantedIsGh);
            EndRound();
        }
    } else if (bombActivated) {
        if (b) b->BombDrop(pos, ang);
        bombPlayerId = -1;
        if (b) bombPos = b->transform()->position();
    } else if (b) {
        // Back in the carrier's hands (or lost with him: his drop follows his death).
        b->BombPickup();
    }
    if (alive) {
        st->CanselSetupBomb();
        if (IsLocal(id) && localCanselSetupBomb) localCanselSetupBomb->Raise();
    }
}

void GameModePtb::AddPrize() {
    const PlayerContainer2* local = m_room->localPlayer.get();
    const int32_t won = local && local->isGrimholde ? team2Win : team1Win;
    const MatchPrize p = PtbPrize(won, LocalWon());
    PayPrize(p.xp, p.vb, p.kr, p.cr);
}

void GameModePtb::RestartRound() {
    bodyGone_ = false;
    if (gameEnd) {
        GameEnd();
        return;
    }
    if (bomb* b = bomba.get()) {
        BombToController();
        b->Restart();
    }
    bombActivated = false;
    bombPlayerId = -1;
    carrier_ = -1;
    planter_ = -1;
    imBombActivated = false;
    decided_ = false;
    blastOpen_ = false;
    MultiplayerGameMode::RestartRound();
    if (restartRound) restartRound->Raise();
    if (BeforeStartRound* a = textManager.get()) a->SetForPtb(LocalAttacks());
}

}  // namespace kravix
