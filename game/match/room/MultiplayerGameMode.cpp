#include "game/match/room/MultiplayerGameMode.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterController.h"
#include "game/character/state/StatesManager.h"
#include "game/common/MultiplayerRoomState.h"
#include "game/controls/hud/CombatHud.h"
#include "game/controls/hud/PlayerUI.h"
#include "game/controls/hud/playerInfoTab.h"
#include "game/explosives/ExplosiveTemplates.h"
#include "game/match/maps/Map.h"
#include "game/match/mode/BeforeStartRound.h"
#include "game/match/mode/BombHook.h"
#include "game/match/mode/roundsManager.h"
#include "game/match/room/MultiplayerRoomData.h"
#include "game/match/room/NetworkSystem.h"

namespace kravix {
namespace {

void Bind(GameObject* go, const std::shared_ptr<GameEvent>& e, std::function<void()> f) {
    auto* l = go->AddComponent<GameEventListener>();
    // It registers when enabled, so the event goes in while it is off.
    l->SetEnabled(false);
    l->gameEvent = e;
    l->response.AddListener(std::move(f));
    l->SetEnabled(true);
}

// The middle one of three.
double Middle(const std::array<double, MultiplayerGameMode::kSyncHistory>& v) {
    static_assert(MultiplayerGameMode::kSyncHistory == 3);
    return std::max(std::min(v[0], v[1]), std::min(std::max(v[0], v[1]), v[2]));
}

}  // namespace

void MultiplayerGameMode::Awake() {
    if (!network) network = &NetworkSystem::Shared();
    m_room = network->roomState();
    if (!timer) timer = std::make_shared<M_TimeManager>();
    timer->isStopped = true;
    m_room->mGame = this;
    m_room->Reset();
    m_room->curMap = LoadMap(MultiplayerRoomData::mapCode);
    if (m_room->curMap && m_room->curMap->roundTime > 0) roundTime = m_room->curMap->roundTime;
    guard_ = std::make_unique<CallGuard>(m_room);
    Bind(gameObject(), timer->OnTimerChange, [this] { TimerChange(); });
    Bind(gameObject(), timer->OnTimerBelow, [this] { SyncTimer(); });
    Bind(gameObject(), timer->OnTimerZero, [this] { TimerZero(); });
    UseExplosiveTemplates(*m_room);
    gameObject()->AddComponent<BombHook>()->mGame = this;
    Bind(gameObject(), endRound, [this] { StartCoroutine(RoundPause(), "RoundPause"); });
    network->client().AddListener(this);
    listening_ = true;
}

void MultiplayerGameMode::Update() {
    const float delta = Time::deltaTime * clockRate;
    ownTime_ += delta;
    if (timer) timer->Tick(delta);
}

void MultiplayerGameMode::TakeTime(int32_t value, int32_t from) {
    // The master's clock is the one the others follow; its own call coming back is only late.
    if (network && from == network->client().LocalActorNumber()) return;
    // The master sends on its whole seconds, so the values tell how far apart in his time two
    // synchronisations left; the time between their arrivals here differs from that by how much
    // faster this clock runs, nearly the same each time, and by how much later the second was
    // held up on the way (resent after a loss). The middle difference of the last three is the
    // clock's (until there are three, at most the slack); what this one has beyond it, the way's.
    // Beyond the bound it is not the next of the same run.
    double late = 0.0;
    if (syncValue_ >= 0 && value < syncValue_) {
        const double extra = (ownTime_ - syncAt_) - (syncValue_ - value);
        if (std::fabs(extra) <= kMaxSyncDelay) {
            const double usual = syncCount_ == kSyncHistory ? Middle(syncExtras_) : kRateSlack;
            late = std::clamp(extra - usual, 0.0, kMaxSyncDelay);
            if (syncCount_ == kSyncHistory) {
                std::rotate(syncExtras_.begin(), syncExtras_.begin() + 1, syncExtras_.end());
                syncExtras_.back() = extra;
            } else {
                syncExtras_[static_cast<size_t>(syncCount_++)] = extra;
            }
        }
    }
    syncValue_ = value;
    syncAt_ = ownTime_;
    const auto whole = static_cast<int32_t>(late);
    timer->SetTime(value > whole ? value - whole : 0);
    timer->t = static_cast<float>(1.0 - (late - whole));
}

void MultiplayerGameMode::OnDestroy() {
    if (listening_ && network) network->client().RemoveListener(this);
    listening_ = false;
    if (m_room && m_room->mGame.get() == this) m_room->mGame.reset();
}

void MultiplayerGameMode::SetPlayerSpawnPosition() {
    const PlayerContainer2* local = m_room ? m_room->localPlayer.get() : nullptr;
    if (local) SpawnIn((local->isGrimholde ? spawnPos2 : spawnPos1).get());
}

void MultiplayerGameMode::SpawnIn(Transform* group) {
    const std::shared_ptr<PlayerContainer2> local = m_room ? m_room->localPlayer : nullptr;
    GameObject* go = local ? local->playerInstance.get() : nullptr;
    if (!go) return;
    const int half = MultiplayerRoomData::maxPlayers / 2;
    const int i = local->isGrimholde ? playerNumber - half : playerNumber;
    if (!group || i < 0 || i >= group->childCount()) return;
    Transform* point = group->GetChild(i);
    CharacterController* cc = go->GetComponent<CharacterController>();
    if (cc) cc->SetEnabled(false);
    go->transform()->SetPositionAndRotation(point->position(), point->rotation());
    if (cc) cc->SetEnabled(true);
}

bool MultiplayerGameMode::IsLocal(int32_t id) const {
    return m_room && m_room->localPlayer && m_room->localPlayer->netID == id;
}

bool MultiplayerGameMode::LocalWon() const {
    return m_room && m_room->localPlayer && m_room->localPlayer->isGrimholde == winTeamIsGh;
}

void MultiplayerGameMode::InitPlayerUI(int32_t n, bool local) {
    std::shared_ptr<PlayerContainer2> p = m_room ? m_room->GetPlayer(n) : nullptr;
    if (!p) return;
    StatesManager* st = p->states.get();
    if (!st) return;
    if (guard_) guard_->Expect(n);
    // The board over the head shows the name and rank while the room fills.
    if (!local && !st->statusBar) {
        StatusBar* bar = BuildStatusBar(st->transform(), 2.3f);
        bar->SetStatusBar(st->nikname, st->rank);
        // A soldier that arrives after the start call goes straight to the match's look.
        if (!inLobby) bar->StartGame();
        st->statusBar = bar;
    }
    if (Transform* parent = plates.get(); parent && !local && !st->pUI) {
        PlayerUI* plate = BuildNamePlate(parent);
        plate->target = st->camTransform ? st->camTransform : Ref<Transform>(st->transform());
        plate->offestY = st->camTransform ? Vector3(0.0f, 0.5f, 0.0f) : plate->offestY;
        plate->StartGame(TeamMate(*p) ? 1 : 0, st->nikname, st->oldClass);
        st->pUI = plate;
    }
    // The others' plates were made before we knew our own team: show them to team-mates now.
    if (local)
        for (const auto& other : m_room->all_players)
            if (auto* plate = other && other->states
                                  ? dynamic_cast<PlayerUI*>(other->states->pUI.get())
                                  : nullptr) {
                if (TeamMate(*other))
                    plate->Act();
                else
                    plate->Deact(false);
            }
    if (local && p->isGrimholde)
        if (roundsManager* r = roundsInfo.get()) r->Init();
    if (Transform* rows = (p->isGrimholde ? team2Rows : team1Rows).get()) {
        playerInfoTab* row = BuildScoreRow(rows);
        row->Init(st->nikname, st->rank, st->oldClass, local);
        p->infoTab = row;
    }
    // A soldier created after the start call missed the round's restart: he gets his own, and
    // the registry's count of the living is not taken twice.
    if (!inLobby && !gameEnd) {
        (p->isGrimholde ? team2Alive : team1Alive) -= 1;
        ResetCharacter(*p);
    }
}

bool MultiplayerGameMode::TeamMate(const PlayerContainer2& p) const {
    const PlayerContainer2* local = m_room ? m_room->localPlayer.get() : nullptr;
    return local && local->netID != p.netID && local->isGrimholde == p.isGrimholde;
}

bool MultiplayerGameMode::IsMaster() const {
    return network && network->client().IsMasterClient();
}

void MultiplayerGameMode::Send(const char* method, std::span<const net::Value> args) {
    if (network) network->client().Rpc(kMatchObjectId, method, net::RpcTarget::AllViaServer, args);
}

void MultiplayerGameMode::BroadcastStartMatch() {
    Send("PRC_BroadcastStartMatch", {});
}

void MultiplayerGameMode::SendDamage(float d, int32_t kID, uint8_t wType, int32_t killType,
                                     int32_t dID) {
    Send("Damage", {d, kID, wType, killType, dID});
}

void MultiplayerGameMode::SendChangeGameClass(int32_t cl, int32_t netId) {
    Send("RPC_ChangeGameClass", {cl, netId});
}

void MultiplayerGameMode::SendRes(int32_t reserId, int32_t deatherId) {
    Send("RPC_Res", {reserId, deatherId});
}

void MultiplayerGameMode::SendAddHp(int32_t hp, int32_t rId, int32_t netId) {
    Send("RPC_AddHp", {hp, rId, netId});
}

void MultiplayerGameMode::SendAddBr(int32_t hp, int32_t rId, int32_t netId) {
    Send("RPC_AddBr", {hp, rId, netId});
}

void MultiplayerGameMode::SendEnd(int32_t id) {
    Send("RPC_End", {id});
}

void MultiplayerGameMode::PickupBomb() {
    if (m_room && m_room->localPlayer) Send("RPC_BombPickup", {m_room->localPlayer->netID});
}

void MultiplayerGameMode::StartSetupBomb(int32_t id) {
    Send("RPC_SetupBomb", {id});
}

void MultiplayerGameMode::CallCanselSetupBomb(int32_t id, bool allend, const Vector3& p,
                                              const Vector3& a) {
    Send("RPC_CanselSetupBomb", {id, allend, p, a});
}

void MultiplayerGameMode::BombDropClick(const Vector3& p, const Vector3& a) {
    Send("RPC_BombDrop", {p, a});
}

void MultiplayerGameMode::TimerChange() {
    CheckTimerState();
    BeforeStartRound* a = textManager.get();
    if (!a) return;
    if (waitStart)
        a->SetText();
    else
        a->SetTextForTimer(bombActivated);
}

void MultiplayerGameMode::CheckTimerState() {
    if (IsMaster()) timer->CheckTime();
}

void MultiplayerGameMode::SyncTimer() {
    if (IsMaster()) Send("RPC_SyncGameTime", {timer->timer_actual->value});
}

void MultiplayerGameMode::TimerZero() {
    if (waitStart) {
        StartGame();
        return;
    }
    timerEnd = true;
    EndRound();
}

void MultiplayerGameMode::WaitForNewRound() {
    if (IsMaster()) Send("RPC_StartNewRound", {});
}

Routine MultiplayerGameMode::RoundPause() {
    co_await WaitForSeconds{roundPause};
    WaitForNewRound();
    if (!gameEnd) co_return;
    // The master's call may never come (he or the link is gone): what was earned is shown and
    // paid all the same.
    co_await WaitForSeconds{endGrace};
    if (gameEnd) GameEnd();
}

void MultiplayerGameMode::OnLeftRoom() {
    if (gameEnd) GameEnd();
}

void MultiplayerGameMode::OnDisconnected(net::DisconnectCause) {
    if (gameEnd) GameEnd();
}

void MultiplayerGameMode::RestartRound() {
    ClearMinas();
    if (GameObject* bar = deathBar.get()) bar->SetActive(false);
    if (m_room->p_references && m_room->p_references->killsInRound)
        m_room->p_references->killsInRound->value = 0;
    team1Alive = team2Alive = 0;
    for (const auto& p : m_room->all_players)
        if (p) ResetCharacter(*p);
    SetPlayerSpawnPosition();
    if (BeforeStartRound* a = textManager.get()) a->ClearTimerText();
    timerEnd = false;
    waitStart = true;
    syncValue_ = -1;
    syncCount_ = 0;
    timer->startTimer = countdown;
    timer->Init();
    roundEnd = false;
}

void MultiplayerGameMode::StartGame() {
    waitStart = false;
    syncValue_ = -1;
    syncCount_ = 0;
    timer->startTimer = roundTime;
    timer->Init();
    if (startRound) startRound->Raise();
}

void MultiplayerGameMode::EndRound() {
    timer->isStopped = true;
    if (IsMaster())
        Send("RPC_EndRound", {gameEnd, team1Win, team2Win, winTeamIsGh, timerEnd, bombActivated});
}

void MultiplayerGameMode::ResetCharacter(PlayerContainer2& pc) {
    StatesManager* st = pc.states.get();
    if (!st) return;
    if (st->states.isDead) {
        st->Res();
        st->states.isDead = false;
        if (playerInfoTab* row = pc.infoTab.get()) row->ResetPLayer();
    }
    (pc.isGrimholde ? team2Alive : team1Alive) += 1;
    auto* plate = dynamic_cast<PlayerUI*>(st->pUI.get());
    if (plate) {
        if (TeamMate(pc))
            plate->Act();
        else
            plate->Deact(false);
    }
    // In the match the boards give way to the plates.
    if (auto* bar = dynamic_cast<StatusBar*>(st->statusBar.get()); bar && !inLobby)
        bar->StartGame();
    if (st->character && st->oldClass != st->character->gCl) {
        st->ChangeClass();
        if (plate) plate->ChangeClass(st->oldClass);
        if (playerInfoTab* row = pc.infoTab.get()) row->ChangeClass(st->oldClass);
    }
    st->ResetCharacter();
}

void MultiplayerGameMode::KillKameraDeact() {
    if (GameObject* bar = deathBar.get()) bar->SetActive(true);
}

void MultiplayerGameMode::CheckPlayerCount() {
    if (inLobby || gameEnd) return;
    if (team1Count > 0 && team2Count > 0) return;
    winTeamIsGh = team1Count <= 0;
    timer->isStopped = true;
    gameEnd = true;
    EndRoundInfo();
    if (endRound) endRound->Raise();
}

void MultiplayerGameMode::OnPlayerLeftRoom(const net::Player& p) {
    if (guard_) guard_->Forget(p.actorNumber);
}

}  // namespace kravix
