#pragma once
// A component that plays clips from its object's position: its own clip with Play (one at a time,
// restarted by Play), and any number of overlapping one-shots. Full 3D sources fall off linearly
// from minDistance to silence at maxDistance; 2D ones play at full gain wherever they are.
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"

namespace kravix {

// The linear roll-off: 1 up to `minDistance`, 0 from `maxDistance` on.
float LinearRolloff(float distance, float minDistance, float maxDistance);

class AudioSource : public Component {
  public:
    AudioSource();
    std::shared_ptr<const AudioClip> clip;
    float volume = 1.0f;
    bool loop = false;
    float spatialBlend = 0.0f;  // 0 plays flat, 1 fully in 3D
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup;

    void Play();
    void PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1.0f);
    // Stops the clip and every one-shot.
    void Stop();
    bool isPlaying() const;

    // The gain a sound of this source has now (before a one-shot's own scale).
    float CurrentGain() const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class AudioSystem;
    struct Voice {
        VoiceId id = 0;
        float scale = 1.0f;
        bool loop = false;
    };
    VoiceParams Params(float scale, bool loops) const;
    // Follows the object and the listener, and forgets voices that ended.
    void Refresh();

    static constexpr size_t kUsualShots = 16;
    Voice main_;
    std::vector<Voice> shots_;
};

}  // namespace kravix
