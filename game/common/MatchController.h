#pragma once
// What the room state and the soldier see of the match controller. The match controller
// derives from it; the character and the controls depend on this alone, so tests can stand in
// a controller of their own.
#include <cstdint>
#include <memory>

#include "engine/math/Vector3.h"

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
    // The round has ended: hits, revives and respawns wait for the next one.
    bool roundEnd = false;
    // Seconds a dead soldier waits for a revive before "RPC_End".
    int32_t resTime = 15;

    // Registered players and living players per team, kept by the player registry.
    int32_t team1Count = 0;
    int32_t team2Count = 0;
    int32_t team1Alive = 0;
    int32_t team2Alive = 0;
    // The local player's slot in the room; the spawn point follows from it.
    int32_t playerNumber = 0;
    // The network id of the bomb's carrier (-1: nobody), and whether it is being planted or
    // defused right now.
    int32_t bombPlayerId = -1;
    bool bombActivated = false;

    // What the registry asks of the match as players come and go. A controller without a mode
    // has no spawn points, name plates, mines or bomb, so the defaults do nothing.
    virtual void SetPlayerSpawnPosition() {}
    virtual void InitPlayerUI(int32_t /*n*/, bool /*local*/) {}
    virtual void CheckPlayerCount() {}
    virtual void ClearMina(int32_t /*netID*/) {}
    virtual void CanselSetupBomb(int32_t /*id*/, bool /*end*/, const Vector3& /*pos*/,
                                 const Vector3& /*ang*/) {}
    virtual void BombDrop(const Vector3& /*p*/, const Vector3& /*a*/) {}
    // Master only, once the room is full: every client leaves the waiting room.
    virtual void BroadcastStartMatch() {}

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
    // A mine laid at `pos` with Euler angles `ang`, owner `p`, id `m` ("RPC_SetupMina").
    virtual void SetupMina(const Vector3& /*pos*/, const Vector3& /*ang*/, int32_t /*p*/,
                           int32_t /*m*/) {}
    // A grenade thrown from `pos` with the velocity change `s` ("RPC_Grenade").
    virtual void Grenade(const Vector3& /*pos*/, const Vector3& /*s*/, int32_t /*p*/,
                         int32_t /*g*/) {}
    // Grenade `g` explodes at `pos`; the grenade held by player `p` explodes in his hand.
    virtual void ExpGrenade(int32_t /*g*/, const Vector3& /*pos*/) {}
    virtual void ExpGrenadeMini(int32_t /*p*/, const Vector3& /*pos*/) {}
    // The live explosives by id, so that the controls pick free ids.
    virtual bool HasMina(int32_t /*id*/) const { return false; }
    virtual bool HasGrenade(int32_t /*id*/) const { return false; }
    // Where live grenade `id` is now; false once it is gone.
    virtual bool GrenadePosition(int32_t /*id*/, Vector3& /*pos*/) const { return false; }
    // The kill camera has ended: the death panel comes up.
    virtual void KillKameraDeact() {}
};

}  // namespace kravix
