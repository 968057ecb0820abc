#pragma once
// A list of callbacks a widget calls when something happens (a click, a value change), like the
// events an editor lets designers wire up.
#include <functional>
#include <utility>
#include <vector>

namespace kravix {

template <class... Args>
class UiEvent {
  public:
    using Listener = std::function<void(Args...)>;

    // Returns a handle for RemoveListener.
    int AddListener(Listener fn) {
        listeners_.push_back({next_, std::move(fn)});
        return next_++;
    }
    void RemoveListener(int handle) {
        std::erase_if(listeners_, [handle](const Entry& e) { return e.handle == handle; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }

    // Listeners may add or remove listeners while being called; each call sees a copy.
    void Invoke(Args... args) const {
        if (listeners_.empty()) return;
        const std::vector<Entry> now = listeners_;
        for (const Entry& e : now)
            e.fn(args...);
    }

  private:
    struct Entry {
        int handle;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    int next_ = 1;
};

}  // namespace kravix
