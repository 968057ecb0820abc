#pragma once
// A scene component that hears the room service: it listens to its network system's client from
// its creation until it is destroyed.
#include "engine/core/MonoBehaviour.h"
#include "services/net/client/ClientListener.h"

namespace kravix {

class NetworkSystem;

class NetworkBehaviour : public MonoBehaviour, public net::ClientListener {
  public:
    // The room service the component plays through; the shared one when none is set before the
    // component wakes.
    NetworkSystem* network = nullptr;

    void Awake() override;
    void OnDestroy() override;

  private:
    bool listening_ = false;
};

}  // namespace kravix
