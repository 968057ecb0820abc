#pragma once
// Notifications of the room service. Every one is delivered on the game's thread, from
// Client::Service() between frames (or at once, inside the call, where noted).
#include <cstdint>
#include <string>
#include <vector>

#include "services/net/client/ClientTypes.h"
#include "services/net/protocol/DisconnectCause.h"

namespace kravix::net {

class ClientListener {
  public:
    virtual ~ClientListener() = default;

    virtual void OnConnectedToMaster() {}
    virtual void OnDisconnected(DisconnectCause) {}
    virtual void OnJoinedLobby() {}
    virtual void OnLeftLobby() {}
    // Rooms that appeared, changed or were removed (removed flag) since the last update; the
    // first update after joining the lobby lists them all.
    virtual void OnRoomListUpdate(const std::vector<RoomListing>&) {}
    // The servers' shared room list became unavailable (only this server's rooms are listed
    // meanwhile) or available again.
    virtual void OnRoomListAvailability(bool /*available*/) {}
    virtual void OnJoinedRoom() {}
    virtual void OnLeftRoom() {}
    virtual void OnCreateRoomFailed(int32_t /*code*/, const std::string& /*message*/) {}
    virtual void OnJoinRoomFailed(int32_t /*code*/, const std::string& /*message*/) {}
    virtual void OnJoinRandomFailed(int32_t /*code*/, const std::string& /*message*/) {}
    virtual void OnPlayerEnteredRoom(const Player&) {}
    // Then OnMasterClientSwitched when the leaver was the master, then OnObjectDestroyed for
    // each of his objects.
    virtual void OnPlayerLeftRoom(const Player&) {}
    virtual void OnMasterClientSwitched(const Player& /*newMaster*/) {}
    virtual void OnRoomPropertiesUpdate(const Properties& /*changed*/) {}
    virtual void OnPlayerPropertiesUpdate(const Player&, const Properties& /*changed*/) {}
    // Also at once, inside Client::Instantiate, for the creator's own object.
    virtual void OnObjectCreated(const NetworkedObject&) {}
    virtual void OnObjectDestroyed(const NetworkedObject&) {}
    virtual void OnEvent(const EventData&) {}
    // Also at once, inside Client::Rpc, for the sender of a call to All.
    virtual void OnRemoteCall(const RemoteCall&) {}
};

}  // namespace kravix::net
