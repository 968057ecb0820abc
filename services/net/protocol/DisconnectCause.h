#pragma once
// Why a connection ended. The server sends its causes as the ENet disconnect data; the client
// adds the ones it sees itself (its own request, a silent server, an unreachable address).
#include <cstdint>

namespace kravix::net {

enum class DisconnectCause : uint32_t {
    None = 0,
    DisconnectByClient = 1,
    ServerShutdown = 2,
    MaxCcuReached = 3,
    ProtocolMismatch = 4,
    InvalidAppId = 5,
    InvalidRegion = 6,
    MalformedTraffic = 7,
    Flooding = 8,
    HelloTimeout = 9,
    ServerTimeout = 10,
    ConnectFailed = 11,
};

// The cause as a line for logs and error panels, e.g. "max concurrent users reached".
const char* DisconnectCauseText(DisconnectCause cause);
// A cause read from the wire; codes we do not know read as None.
DisconnectCause DisconnectCauseFromCode(uint32_t code);

}  // namespace kravix::net
