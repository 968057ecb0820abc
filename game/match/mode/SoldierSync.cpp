/*
 * Connects a soldier to the room client through a write and a read handler stored under his object
 * id. Both look the soldier up on each call and do nothing once he is gone.
 */
#include "game/match/mode/SoldierSync.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/character/state/StatesManager.h"

namespace kravix {

void BindSoldierStream(net::Client& client, int32_t objectId, Ref<StatesManager> st,
                       SoldierSyncStats* stats) {
    auto write = [st](net::StreamWriter& out) {
        if (StatesManager* s = st.get()) s->WriteState(out);
    };
    // `logged` belongs to this binding: its first malformed update is logged, later ones are only
    // counted. `stats` may be null, but otherwise must outlive the handlers.
    auto read = [st, stats, objectId, logged = false](net::StreamReader& in) mutable {
        StatesManager* s = st.get();
        if (!s || s->ReadState(in)) return;
        if (stats) ++stats->malformedUpdates;
        if (!logged)
            Log::Warning("room: malformed soldier update for object " + std::to_string(objectId) +
                         " from player " + std::to_string(in.sender()));
        logged = true;
    };
    client.SetStreamHandlers(objectId, std::move(write), std::move(read));
}

void UnbindSoldierStream(net::Client& client, int32_t objectId) {
    client.ClearStreamHandlers(objectId);
}

}  // namespace kravix
