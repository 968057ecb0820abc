/*
 * Joins the component to its room client's listeners on waking and takes it off on destruction,
 * but only if it joined.
 */
#include "game/match/room/NetworkBehaviour.h"

#include "game/match/room/NetworkSystem.h"

namespace kravix {

void NetworkBehaviour::Awake() {
    if (!network) network = &NetworkSystem::Shared();
    network->client().AddListener(this);
    listening_ = true;
}

void NetworkBehaviour::OnDestroy() {
    if (listening_ && network) network->client().RemoveListener(this);
    listening_ = false;
}

}  // namespace kravix
