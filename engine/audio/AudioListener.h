#pragma once
// Where sounds are heard from: an enabled listener hands its object's pose to the audio system
// every frame (the main camera carries one). Without one, AudioSystem::SetListener places it.
#include "engine/core/Component.h"

namespace kravix {

class AudioListener : public Component {
  public:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace kravix
