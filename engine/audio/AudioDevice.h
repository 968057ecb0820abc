#pragma once
// Where sounds go: OpenAL on a machine with a sound device, the null device everywhere else. Both
// keep voices with the same life (a voice ends with its clip unless it loops), so the game
// behaves the same with and without sound.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/math/Vector3.h"

namespace kravix {

using VoiceId = uint32_t;  // 0 is no voice

struct VoiceParams {
    Vector3 position;  // in the world
    Vector3
        listenerSpace;  // relative to the listener (x right, y up, z ahead), spatial blend applied
    float gain = 1.0f;  // everything included: volume, mixer, distance
    bool loop = false;
    std::string emitter;  // the name of the object that plays it
};

class AudioDevice {
  public:
    // Voices playing at once; a start beyond this is dropped.
    static constexpr int kMaxVoices = 64;

    virtual ~AudioDevice() = default;
    virtual std::string_view name() const = 0;
    virtual VoiceId Start(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& p) = 0;
    virtual void Update(VoiceId voice, const VoiceParams& p) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void StopAll() = 0;
    virtual bool IsPlaying(VoiceId voice) const = 0;
    // Real seconds since the last call: the null device's clock. Real devices play by themselves.
    virtual void Advance(float seconds) = 0;
};

}  // namespace kravix
