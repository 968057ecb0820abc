#pragma once
// The base of game behaviours: a component that can run routines and answer named messages.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace kravix {

class MonoBehaviour : public Component {
  public:
    ~MonoBehaviour() override;

    Coroutine StartCoroutine(Routine routine, const char* name = "");
    // Ends every running instance started under `name` by this behaviour.
    void StopCoroutine(std::string_view name);
    void StopCoroutine(Coroutine c);
    void StopAllCoroutines();

    // Registers what this behaviour does when its object is sent `message`.
    void OnMessage(std::string message, std::function<void()> handler);
    bool HandleMessage(std::string_view message);

  private:
    std::vector<std::pair<std::string, std::function<void()>>> messages_;
};

}  // namespace kravix
