/*
 * Counts the match seconds down in the shared timer_actual and raises events for its listeners;
 * Init must run first, because it loads startTimer and sets the first mark.
 */
#include "game/common/M_TimeManager.h"

namespace kravix {

void M_TimeManager::Init() {
    isStopped = false;
    timer_actual->value = startTimer;
    nextSend = startTimer - sendRate;
    t = 1.0f;
    OnTimerChange->Raise();
}

void M_TimeManager::Tick(float deltaTime) {
    if (isStopped) return;
    t -= deltaTime;
    if (timer_actual->value <= 0) {
        timer_actual->value = 0;
        isStopped = true;
        OnTimerZero->Raise();
    }
    if (t < 0.0f) {
        t = 1.0f;
        timer_actual->value -= 1;
        OnTimerChange->Raise();
    }
}

void M_TimeManager::SetTime(int32_t value) {
    timer_actual->value = value;
    OnTimerChange->Raise();
    t = 1.0f;
}

// With a start of 100 and a rate of 10 the mark is 90: the event fires at 89 and the mark moves to
// 79.
void M_TimeManager::CheckTime() {
    if (timer_actual->value < nextSend) {
        nextSend = timer_actual->value - sendRate;
        OnTimerBelow->Raise();
    }
}

}  // namespace kravix
