#pragma once
// The headless client the match benches start from: a fresh engine and profile, the null
// renderer, the UI, sound on the null device with its log off, and the map assets.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "game/common/MultiplayerRoomState.h"
#include "game/match/room/NetworkSystem.h"
#include "game/profile/gameData.h"
#include "game/scenes/GameScenes.h"

namespace kravix::bench {

inline void StartHeadlessGame() {
    Engine::Reset();
    gameData::ResetToInitial();
    gameData::local = 0;
    StartHeadlessClient();
}

// `n` room clients of their own, each with its room state, connecting to 127.0.0.1:`port`.
inline std::vector<std::unique_ptr<NetworkSystem>> ConnectClients(uint16_t port, size_t n) {
    net::ClientSettings s;
    s.serverAddress = "127.0.0.1";
    s.port = port;
    std::vector<std::unique_ptr<NetworkSystem>> nets;
    for (size_t i = 0; i < n; ++i) {
        nets.push_back(
            std::make_unique<NetworkSystem>(s, std::make_shared<MultiplayerRoomState>()));
        nets.back()->client().ConnectUsingSettings();
    }
    return nets;
}

}  // namespace kravix::bench
