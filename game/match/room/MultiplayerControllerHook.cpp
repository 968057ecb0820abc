#include "game/match/room/MultiplayerControllerHook.h"

#include "engine/core/Time.h"
#include "game/character/state/StatesManager.h"

namespace kravix {

void MultiplayerControllerHook::Init(StatesManager* st) {
    states_ = st;
}

void MultiplayerControllerHook::Update() {
    StatesManager* st = states_.get();
    // A remote soldier has no capsule to move: the tick animates it from the input and state
    // its owner streams.
    if (st && st->activeModel && !st->states.isDead) st->Tick(Time::deltaTime);
}

}  // namespace kravix
