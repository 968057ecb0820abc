#pragma once
// The room clock. The server stamps a room's phase within its second, in microseconds, on the
// room entry and now and then after; a member adds an offset to its own clock to read the room's,
// and writes its streams and sends on that clock's ticks, the same instants for every member.
#include <cmath>
#include <cstdint>

namespace kravix::net {

// The offset that puts our clock `now`, when the stamp arrives, at the stamped phase. The stamp's
// transit is not added: the transport's round-trip estimate is far off in a connection's first
// seconds, and a member that ticks its transit late sends that much later, so that members with
// alike routes still reach the server together. Rates are whole ticks a second, so only the
// phase within the second matters: of the offsets that fit, the one nearest `previous` is taken
// and the room clock never jumps by a second.
inline double NearestRoomClockOffset(double previous, int32_t tickPhaseUs, double now) {
    const double fitting = tickPhaseUs / 1e6 - now;
    return previous + std::remainder(fitting - previous, 1.0);
}

}  // namespace kravix::net
