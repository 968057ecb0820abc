#pragma once
// The bomb's marker on the HUD: the attackers see where the bomb lies, who carries it or where
// it was planted, also when it is off the screen or behind them.
#include "game/explosives/WayPoints.h"

namespace kravix {

// The marker under `parent` (a layer of a screen canvas), hidden until a mode points it.
WayPoints* BuildBombMarker(Transform* parent);

}  // namespace kravix
