#pragma once
// What the room state and the soldier see of the match controller. The match controller
// derives from it; the character and the controls depend on this alone, so tests can stand in
// a controller of their own.
#include <cstdint>
#include <memory>

#include "engine/core/MonoBehaviour.h"
#include "game/common/M_TimeManager.h"

namespace kravix {

struct MultiplayerRoomState;

class MatchController : public MonoBehaviour {
  public:
    std::shared_ptr<M_TimeManager> timer;
    // The room state of this match: its registry, local player and shared references.
    std::shared_ptr<MultiplayerRoomState> m_room;
    // The room's view rule: 0 free, 1 first person only, 2 third person only.
    uint8_t viewPerson = 0;

    // The room still waits for players; hits and falls count only once it has started.
    bool inLobby = true;
    // The match has ended: weapons stay visible on the winners' end-of-match pose.
    bool gameEnd = false;
    // Seconds a dead soldier waits for a revive before "RPC_End".
    int32_t resTime = 15;

    // The remote calls a soldier sends, each to all players through the server. Without a room
    // behind the controller they go nowhere.
    virtual void SendDamage(float /*d*/, int32_t /*kID*/, uint8_t /*wType*/, int32_t /*killType*/,
                            int32_t /*dID*/) {}
    virtual void SendChangeGameClass(int32_t /*cl*/, int32_t /*netId*/) {}
    virtual void SendRes(int32_t /*reserId*/, int32_t /*deatherId*/) {}
    virtual void SendAddHp(int32_t /*hp*/, int32_t /*rId*/, int32_t /*netId*/) {}
    virtual void SendAddBr(int32_t /*hp*/, int32_t /*rId*/, int32_t /*netId*/) {}
    virtual void SendEnd(int32_t /*id*/) {}
    // A mine shot (walk false) or stepped on (walk true): "RPC_MinaEnd" or "RPC_MinaWalk".
    virtual void ExpMina(int32_t /*minaId*/, bool /*walk*/) {}
};

}  // namespace kravix
