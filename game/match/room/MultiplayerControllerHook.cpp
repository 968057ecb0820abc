#include "game/match/room/MultiplayerControllerHook.h"

#include "engine/core/Time.h"
#include "game/character/state/StatesManager.h"

namespace kravix {

void MultiplayerControllerHook::Init(StatesManager* st) {
    states_ = st;
}

void MultiplayerControllerHook::Update() {
    StatesManager* st = states_.get();
    // A remote soldier has no capsule to move: its pose comes with the stream, and the network
    // tick animates it from the input and events its owner streams.
    if (st && st->activeModel) st->NetworkTick(Time::deltaTime);
}

}  // namespace kravix
