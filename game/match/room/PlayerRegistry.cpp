/*
 * Keeps the player list and the match's team counts in step as soldiers come and go. Both
 * functions update counts and list before raising events, so handlers see the new state. A room
 * without a match controller still keeps its list and raises its events, but has no counts to
 * change.
 */
#include "game/match/room/PlayerRegistry.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/CharacterController.h"
#include "game/character/state/StatesManager.h"
#include "game/common/MultiplayerRoomState.h"
#include "game/controls/hud/playerInfoTab.h"

namespace kravix {

void PlayerJoined(MultiplayerRoomState& room, int32_t netID, bool playerTeam, GameObject* go,
                  bool isLocal) {
    auto entry = std::make_shared<PlayerContainer2>();
    entry->playerInstance = go;
    entry->netID = netID;
    entry->isGrimholde = playerTeam;
    MatchController* game = room.mGame.get();
    if (game) {
        if (playerTeam) {
            ++game->team2Count;
            ++game->team2Alive;
        } else {
            ++game->team1Count;
            ++game->team1Alive;
        }
    }
    StatesManager* st = go ? go->GetComponent<StatesManager>() : nullptr;
    entry->states = st;
    room.all_players.push_back(entry);
    // Raised before localPlayer is set, so on the local soldier's own entry a handler cannot rely
    // on it yet; onLocalCreate below is the event that can.
    if (room.playerJoined) room.playerJoined->Raise();
    if (isLocal) {
        room.controller = go ? go->GetComponent<CharacterController>() : nullptr;
        room.localPlayer = entry;
        // The controller and localPlayer are stored before the spawn position is set, and
        // onLocalCreate is raised only after that.
        if (game) game->SetPlayerSpawnPosition();
        if (room.onLocalCreate) room.onLocalCreate->Raise();
    }
    if (game) game->InitPlayerUI(netID, isLocal);
}

void RemovePlayer(MultiplayerRoomState& room, int32_t netID) {
    auto it = std::find_if(room.all_players.begin(), room.all_players.end(),
                           [&](const auto& p) { return p && p->netID == netID; });
    if (it == room.all_players.end()) return;
    // This copy keeps the entry alive once it is erased from the list; the rest of the function
    // reads it.
    const std::shared_ptr<PlayerContainer2> p = *it;
    room.all_players.erase(it);
    StatesManager* st = p->states.get();
    const bool dead = st && st->states.isDead;
    MatchController* game = room.mGame.get();
    if (game) {
        int32_t& count = p->isGrimholde ? game->team2Count : game->team1Count;
        int32_t& alive = p->isGrimholde ? game->team2Alive : game->team1Alive;
        count = std::max(0, count - 1);
        // A dead soldier is taken to have left the alive count already. With 5 players and 3
        // alive, a dead one leaving gives 4 and 3, a living one 4 and 2. A soldier without states
        // counts as living.
        if (!dead) alive = std::max(0, alive - 1);
        game->ClearMina(netID);
        game->CheckPlayerCount();
    }
    if (st && st->pUI) Object::Destroy(st->pUI->gameObject());
    if (playerInfoTab* tab = p->infoTab.get()) Object::Destroy(tab->gameObject());
    // Without a match, or in its lobby, the list change is announced through playerJoined, and the
    // team event and bomb handling are skipped.
    if (!game || game->inLobby) {
        if (room.playerJoined) room.playerJoined->Raise();
        return;
    }
    // Only a teammate's departure is announced, not an opponent's or the local player's own.
    if (room.localPlayer && room.localPlayer->isGrimholde == p->isGrimholde &&
        room.localPlayer != p && room.p_references && room.p_references->teamPlayerRemove)
        room.p_references->teamPlayerRemove->Raise();
    // The leaver's position and yaw place the bomb, turned half round: a yaw of 90 gives 270. An
    // activated bomb goes through CanselSetupBomb, any other is dropped.
    if (netID == game->bombPlayerId && st) {
        const float r = st->transform()->eulerAngles().y + 180.0f;
        const Vector3 pos = st->transform()->position();
        const Vector3 ang(-90.0f, r, 0.0f);
        if (game->bombActivated)
            game->CanselSetupBomb(netID, false, pos, ang);
        else
            game->BombDrop(pos, ang);
    }
}

}  // namespace kravix
