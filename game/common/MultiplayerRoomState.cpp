/*
 * Keeps the match state that components share; the first Instance call creates and registers it,
 * and later calls find that same object by its name.
 */
#include "game/common/MultiplayerRoomState.h"

#include "engine/core/Resources.h"

namespace kravix {

void MultiplayerRoomState::Reset() {
    if (MatchController* game = mGame.get(); game && game->timer) game->timer->isStopped = true;
    inSingleMode = false;
    isMission = false;
    all_players.clear();
}

std::shared_ptr<PlayerContainer2> MultiplayerRoomState::GetPlayer(int32_t netID) const {
    // Entries may be null, so the pointer is tested before its id is read.
    for (const auto& p : all_players)
        if (p && p->netID == netID) return p;
    return nullptr;
}

std::shared_ptr<MultiplayerRoomState> MultiplayerRoomState::Instance() {
    auto state = Resources::Find<MultiplayerRoomState>("MultiplayerRoomState");
    if (!state) {
        state = std::make_shared<MultiplayerRoomState>();
        Resources::Register<MultiplayerRoomState>("MultiplayerRoomState", state);
    }
    return state;
}

}  // namespace kravix
