/*
 * Turns disconnect causes into text and wire codes back into causes. A code received from the
 * other end goes through DisconnectCauseFromCode first, which maps anything out of range to None,
 * and None reads as a plain lost connection. A newer peer's unknown cause therefore still gives a
 * usable line.
 */
#include "services/net/protocol/DisconnectCause.h"

namespace kravix::net {

// Returns string literals, so the pointer stays valid for the whole run and must not be freed. The
// switch has no default; a value cast from outside the enumerators drops to the last return and
// reads the same as None.
const char* DisconnectCauseText(DisconnectCause cause) {
    switch (cause) {
        case DisconnectCause::None:
            return "connection lost";
        case DisconnectCause::DisconnectByClient:
            return "disconnected by client";
        case DisconnectCause::ServerShutdown:
            return "server shut down";
        case DisconnectCause::MaxCcuReached:
            return "max concurrent users reached";
        case DisconnectCause::ProtocolMismatch:
            return "protocol version mismatch";
        case DisconnectCause::InvalidAppId:
            return "invalid application id";
        case DisconnectCause::InvalidRegion:
            return "region not served";
        case DisconnectCause::MalformedTraffic:
            return "malformed traffic";
        case DisconnectCause::Flooding:
            return "message rate exceeded";
        case DisconnectCause::HelloTimeout:
            return "no greeting in time";
        case DisconnectCause::ServerTimeout:
            return "server timeout";
        case DisconnectCause::ConnectFailed:
            return "could not connect";
    }
    return "connection lost";
}

DisconnectCause DisconnectCauseFromCode(uint32_t code) {
    // One comparison is enough because the enumerators run from 0 to 11 without gaps: 11 becomes
    // ConnectFailed, 12 becomes None. A cause added after ConnectFailed has to replace it here, or
    // its code would be read as None.
    if (code > static_cast<uint32_t>(DisconnectCause::ConnectFailed)) return DisconnectCause::None;
    return static_cast<DisconnectCause>(code);
}

}  // namespace kravix::net
