/*
 * Hands a behaviour's routines to RoutineScheduler with the behaviour as their owner, and keeps
 * its message handlers in a list that HandleMessage searches by name.
 */
#include "engine/core/MonoBehaviour.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace kravix {

MonoBehaviour::~MonoBehaviour() {
    // Must run while the base parts are still alive: the scheduler reads this object's id and
    // resets its routine count.
    RoutineScheduler::StopAllFor(this);
}

Coroutine MonoBehaviour::StartCoroutine(Routine routine, const char* name) {
    // An inactive object runs no routines, as it would lose them at once.
    if (!gameObject() || !gameObject()->activeInHierarchy()) {
        Log::Warning("routine " + std::string(name ? name : "") +
                     " not started: its object is inactive");
        return {};
    }
    return RoutineScheduler::Start(this, std::move(routine), name);
}

void MonoBehaviour::StopCoroutine(std::string_view name) {
    RoutineScheduler::Stop(this, name);
}
void MonoBehaviour::StopCoroutine(Coroutine c) {
    RoutineScheduler::Stop(c);
}
void MonoBehaviour::StopAllCoroutines() {
    RoutineScheduler::StopAllFor(this);
}

void MonoBehaviour::OnMessage(std::string message, std::function<void()> handler) {
    messages_.emplace_back(std::move(message), std::move(handler));
}

bool MonoBehaviour::HandleMessage(std::string_view message) {
    bool handled = false;
    // Handlers under the same name all run, in the order they were registered; with no match the
    // result is false.
    for (size_t i = 0; i < messages_.size(); ++i)
        if (messages_[i].first == message) {
            messages_[i].second();
            handled = true;
        }
    return handled;
}

}  // namespace kravix
