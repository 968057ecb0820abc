#pragma once
// The ticket a front process gives a client it sends to another process: which process, which
// region and room, until when; signed with the cluster's shared secret, so that the hosting
// process can check it without asking anybody.
#include <cstdint>
#include <string>
#include <string_view>

namespace kravix::net {

struct HandoffClaim {
    std::string process;
    std::string region;
    std::string room;
    // Unix time in milliseconds: processes on different machines share the wall clock only.
    int64_t expiresAtMs = 0;
};

enum class TokenCheck : uint8_t { Valid, Malformed, Forged, Expired, OtherProcess, OtherRoom };
const char* TokenCheckText(TokenCheck check);

std::string SignHandoffToken(const HandoffClaim& claim, std::string_view secret);
// Checks the signature first, then that the token is for `process`, `region` and `room`, and
// still good at `nowMs`.
TokenCheck CheckHandoffToken(std::string_view token, std::string_view secret,
                             std::string_view process, std::string_view region,
                             std::string_view room, int64_t nowMs);
int64_t WallClockMs();

}  // namespace kravix::net
