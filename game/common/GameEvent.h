#pragma once
// A notification asset: listeners hear it while they are active and enabled.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/MonoBehaviour.h"

namespace kravix {

class GameEventListener;

class GameEvent {
  public:
    // Duplicates are kept: a listener registered twice hears each raise twice.
    void Register(GameEventListener* l) { listeners.push_back(l); }
    // Removes the first entry of `l`, if any.
    void UnRegister(GameEventListener* l);
    // Walks the list forwards re-reading its length each step, so listeners registered during
    // the raise are called in the same raise.
    void Raise();

    std::vector<GameEventListener*> listeners;
};

// Callbacks bound in the scene, invoked in binding order.
class UnityEvent {
  public:
    void AddListener(std::function<void()> f) { calls_.push_back(std::move(f)); }
    void RemoveAllListeners() { calls_.clear(); }
    void Invoke() const;
    size_t size() const { return calls_.size(); }

  private:
    std::vector<std::function<void()>> calls_;
};

class GameEventListener : public MonoBehaviour {
  public:
    std::shared_ptr<GameEvent> gameEvent;
    UnityEvent response;

    void Response() { response.Invoke(); }
    void OnEnable() override;
    void OnDisable() override;
};

// Raises its event after a wait of game time; the wait ends with the object.
class DelayedEvent : public MonoBehaviour {
  public:
    std::shared_ptr<GameEvent> gameEvent;

    void DelayedRaise(float v);
    bool isWaiting() const { return isWaiting_; }

  private:
    Routine Wait(float v);
    bool isWaiting_ = false;
};

}  // namespace kravix
