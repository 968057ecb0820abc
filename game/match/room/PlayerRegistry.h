#pragma once
// Entering and removing players in the registry of a room state, on every client for every
// soldier: the team counts of the match, the local player, the registry's events.
#include <cstdint>

namespace kravix {

class GameObject;
struct MultiplayerRoomState;

// Registers the soldier on `go` as player `netID` of team `playerTeam` (true: Grimholde).
void PlayerJoined(MultiplayerRoomState& room, int32_t netID, bool playerTeam, GameObject* go,
                  bool isLocal);
// Takes player `netID` out of the registry and the match; nothing when he is not registered.
void RemovePlayer(MultiplayerRoomState& room, int32_t netID);

}  // namespace kravix
