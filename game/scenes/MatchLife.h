#pragma once
// A match's life on the player's view: the death panel, and the input controller's answers to
// the room's events of the local death, the return and the removal of a team mate's body.
#include "game/scenes/PlayerView.h"
#include "game/scenes/RoomEntryScene.h"

namespace kravix {

void WireMatchLife(RoomEntry& r, const PlayerView& view);

}  // namespace kravix
