#pragma once
// Drives a remote player's soldier each frame from what his owner streams.
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace kravix {

class StatesManager;

class MultiplayerControllerHook : public MonoBehaviour {
  public:
    void Init(StatesManager* st);
    void Update() override;

  private:
    Ref<StatesManager> states_;
};

}  // namespace kravix
