#pragma once
#include "engine/input/KeyCode.h"

namespace kravix {

// SDL key code to ours; None for keys the game does not use.
KeyCode KeyFromSdl(int sdlKey);

}  // namespace kravix
