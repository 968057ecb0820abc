#pragma once
// Ties a networked soldier to the room client: its state stream (written by the owner, read by
// every copy) and its pose (published by the owner each frame, shown interpolated on copies).
#include <cstdint>

#include "engine/core/Ref.h"
#include "services/net/client/Client.h"

namespace kravix {

class StatesManager;

// Malformed state updates dropped, for the tests and the log.
struct SoldierSyncStats {
    uint64_t malformedUpdates = 0;
};

void BindSoldierStream(net::Client& client, int32_t objectId, Ref<StatesManager> st,
                       SoldierSyncStats* stats);
void UnbindSoldierStream(net::Client& client, int32_t objectId);
// Once a frame: the owner's pose goes out with its next update, a copy takes the received one.
void SyncSoldierPose(net::Client& client, int32_t objectId, StatesManager& st);

}  // namespace kravix
