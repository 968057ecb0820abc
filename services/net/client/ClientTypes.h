#pragma once
// What the game sees of the room service: settings, rooms, players, objects, calls and events.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "services/net/protocol/Messages.h"
#include "services/net/protocol/Value.h"
#include "services/net/server/ServerConfig.h"

namespace kravix::net {

// The stored connection settings.
struct ClientSettings {
    std::string appId = "kravix";
    // Empty: start the embedded server on loopback and play there.
    std::string serverAddress;
    uint16_t port = kDefaultServerPort;
    // Region to connect to; empty lets the service pick the best one.
    std::string fixedRegion;
    int connectTimeoutMs = 5000;
};

struct RoomOptions {
    // 0: no limit.
    uint8_t maxPlayers = 0;
    bool isOpen = true;
    bool isVisible = true;
    Properties customRoomProperties;
    // Keys of customRoomProperties that the lobby's room list shows.
    std::vector<std::string> customRoomPropertiesForLobby;
};

struct Player {
    int32_t actorNumber = 0;
    bool isLocal = false;
    Properties customProperties;
};

struct RoomState {
    std::string name;
    int playerCount = 0;
    uint8_t maxPlayers = 0;
    bool isOpen = true;
    bool isVisible = true;
    Properties customProperties;
    std::vector<std::string> propertiesListedInLobby;
};

struct NetworkedObject {
    int32_t id = 0;
    // Actor number of the creator (0 for scene objects).
    int32_t owner = 0;
    std::string resource;
    Vector3 position;
    Quaternion rotation;
    uint8_t group = 0;
    ValueArray instantiationData;
    bool isMine = false;
};

struct EventData {
    uint8_t code = 0;
    Value content;
    // Actor number of the sender, stamped by the server.
    int32_t sender = 0;
};

struct RemoteCall {
    int32_t objectId = 0;
    std::string method;
    ValueArray args;
    // Actor number of the caller, stamped by the server (the local actor for calls run at once).
    int32_t sender = 0;
};

struct ClientStats {
    uint64_t malformedPackets = 0;
    uint64_t staleStatesDropped = 0;
};

}  // namespace kravix::net
