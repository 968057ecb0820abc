#pragma once
// Ties a networked soldier's state stream to the room client: written by the owner at the
// serialization rate, read by every copy.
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

}  // namespace kravix
