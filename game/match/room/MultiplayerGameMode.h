#pragma once
// The match controller of a match scene as far as the room needs it: it takes the room record
// when the scene starts, counts the teams as soldiers register, puts every player on his team's
// column of the scoreboard while the room fills, and leaves the waiting room on every client
// when the master starts the full room.
#include <cstdint>
#include <memory>

#include "engine/core/Ref.h"
#include "game/common/GameEvent.h"
#include "game/common/MatchController.h"
#include "services/net/client/ClientListener.h"

namespace kravix {

class NetworkSystem;
class Transform;

// The scene's networked id of the match controller, the target of the match's remote calls.
inline constexpr int32_t kMatchObjectId = 1;

class MultiplayerGameMode : public MatchController, public net::ClientListener {
  public:
    // The scoreboard's columns of rows: team 1 (Vortane) and team 2 (Grimholde).
    Ref<Transform> team1Rows;
    Ref<Transform> team2Rows;
    // The spawn groups of the two teams: child i is the spawn point of the side's slot i.
    Ref<Transform> spawnPos1;
    Ref<Transform> spawnPos2;
    std::shared_ptr<GameEvent> startMatch = std::make_shared<GameEvent>();
    // The room service this scene plays through; the shared one when none is set.
    NetworkSystem* network = nullptr;

    void Awake() override;
    void OnDestroy() override;

    // Puts the local soldier on his slot's spawn point, his capsule off while he is moved.
    void SetPlayerSpawnPosition() override;
    void InitPlayerUI(int32_t n, bool local) override;
    void BroadcastStartMatch() override;
    void OnRemoteCall(const net::RemoteCall& call) override;

  private:
    bool listening_ = false;
};

}  // namespace kravix
