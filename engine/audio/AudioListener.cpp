/*
 * Makes this component the audio system's listener when enabled and withdraws it when disabled.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"

namespace kravix {

void AudioListener::OnEnable() {
    AudioSystem::Get().SetListenerComponent(this, true);
}

void AudioListener::OnDisable() {
    AudioSystem::Get().SetListenerComponent(this, false);
}

}  // namespace kravix
