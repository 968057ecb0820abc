#pragma once
// The match clock: whole seconds counting down, with events when the shown value changes, when
// it drops below the next synchronisation mark, and when it reaches zero.
#include <cstdint>
#include <memory>

#include "game/common/GameEvent.h"
#include "game/common/SharedVariables.h"

namespace kravix {

struct M_TimeManager {
    int32_t startTimer = 0;
    int32_t sendRate = 10;
    int32_t nextSend = 0;
    float t = 0.0f;
    std::shared_ptr<IntVariable> timer_actual = std::make_shared<IntVariable>();
    std::shared_ptr<GameEvent> OnTimerChange = std::make_shared<GameEvent>();
    std::shared_ptr<GameEvent> OnTimerBelow = std::make_shared<GameEvent>();
    std::shared_ptr<GameEvent> OnTimerZero = std::make_shared<GameEvent>();
    bool isStopped = false;

    void Init();
    // Once per frame with the frame's game time.
    void Tick(float deltaTime);
    void SetTime(int32_t value);
    void CheckTime();
};

}  // namespace kravix
