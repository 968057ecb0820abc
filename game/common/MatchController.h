#pragma once
// What the room state and the soldier see of the match controller. The match controller
// derives from it; the character and the controls depend on this alone, so tests can stand in
// a controller of their own.
#include <memory>

#include "engine/core/MonoBehaviour.h"
#include "game/common/M_TimeManager.h"

namespace kravix {

class MatchController : public MonoBehaviour {
  public:
    std::shared_ptr<M_TimeManager> timer;
};

}  // namespace kravix
