#include "game/match/room/MultiplayerGameMode.h"

#include "engine/core/GameObject.h"
#include "engine/physics/CharacterController.h"
#include "game/character/state/StatesManager.h"
#include "game/common/MultiplayerRoomState.h"
#include "game/controls/hud/CombatHud.h"
#include "game/controls/hud/playerInfoTab.h"
#include "game/match/maps/Map.h"
#include "game/match/room/MultiplayerRoomData.h"
#include "game/match/room/NetworkSystem.h"

namespace kravix {

void MultiplayerGameMode::Awake() {
    if (!network) network = &NetworkSystem::Shared();
    m_room = network->roomState();
    if (!timer) timer = std::make_shared<M_TimeManager>();
    m_room->mGame = this;
    m_room->Reset();
    m_room->curMap = LoadMap(MultiplayerRoomData::mapCode);
    network->client().AddListener(this);
    listening_ = true;
}

void MultiplayerGameMode::OnDestroy() {
    if (listening_ && network) network->client().RemoveListener(this);
    listening_ = false;
    if (m_room && m_room->mGame.get() == this) m_room->mGame.reset();
}

void MultiplayerGameMode::SetPlayerSpawnPosition() {
    const std::shared_ptr<PlayerContainer2> local = m_room ? m_room->localPlayer : nullptr;
    GameObject* go = local ? local->playerInstance.get() : nullptr;
    if (!go) return;
    const int half = MultiplayerRoomData::maxPlayers / 2;
    Transform* group = (local->isGrimholde ? spawnPos2 : spawnPos1).get();
    const int i = local->isGrimholde ? playerNumber - half : playerNumber;
    if (!group || i < 0 || i >= group->childCount()) return;
    Transform* point = group->GetChild(i);
    CharacterController* cc = go->GetComponent<CharacterController>();
    if (cc) cc->SetEnabled(false);
    go->transform()->SetPositionAndRotation(point->position(), point->rotation());
    if (cc) cc->SetEnabled(true);
}

void MultiplayerGameMode::InitPlayerUI(int32_t n, bool local) {
    std::shared_ptr<PlayerContainer2> p = m_room ? m_room->GetPlayer(n) : nullptr;
    if (!p) return;
    Transform* rows = (p->isGrimholde ? team2Rows : team1Rows).get();
    StatesManager* st = p->states.get();
    if (!rows || !st) return;
    playerInfoTab* row = BuildScoreRow(rows);
    row->Init(st->nikname, st->rank, st->oldClass, local);
    p->infoTab = row;
}

void MultiplayerGameMode::BroadcastStartMatch() {
    network->client().Rpc(kMatchObjectId, "PRC_BroadcastStartMatch", net::RpcTarget::AllViaServer,
                          {});
}

void MultiplayerGameMode::OnRemoteCall(const net::RemoteCall& call) {
    if (call.objectId != kMatchObjectId || call.method != "PRC_BroadcastStartMatch") return;
    // Only the master starts the match.
    const net::Player* master = network->client().MasterClient();
    if (!master || master->actorNumber != call.sender || !inLobby) return;
    inLobby = false;
    if (startMatch) startMatch->Raise();
}

}  // namespace kravix
