#include "game/common/GameEvent.h"

#include <algorithm>

namespace kravix {

void GameEvent::UnRegister(GameEventListener* l) {
    auto it = std::find(listeners.begin(), listeners.end(), l);
    if (it != listeners.end()) listeners.erase(it);
}

void GameEvent::Raise() {
    for (size_t i = 0; i < listeners.size(); ++i)
        listeners[i]->Response();
}

void UnityEvent::Invoke() const {
    for (size_t i = 0; i < calls_.size(); ++i)
        calls_[i]();
}

void GameEventListener::OnEnable() {
    if (gameEvent) gameEvent->Register(this);
}

void GameEventListener::OnDisable() {
    if (gameEvent) gameEvent->UnRegister(this);
}

void DelayedEvent::DelayedRaise(float v) {
    if (!gameEvent) return;
    // Each request raises once; a request during a wait adds a second raise rather than
    // being lost, since a wait cut short by deactivation leaves the flag set.
    isWaiting_ = true;
    StartCoroutine(Wait(v), "DelayedRaise");
}

Routine DelayedEvent::Wait(float v) {
    co_await WaitForSeconds{v};
    gameEvent->Raise();
    isWaiting_ = false;
}

}  // namespace kravix
