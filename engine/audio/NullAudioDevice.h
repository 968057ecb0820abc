#pragma once
// A sound device that plays nothing but keeps every voice's life on the frame clock and records
// what played where, for headless runs and for tests that assert on sounds.
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace kravix {

struct PlayedSound {
    std::string clip;
    std::string emitter;
    Vector3 position;
    float gain = 0.0f;
    bool loop = false;
    double time = 0.0;  // game time of the start
};

class NullAudioDevice : public AudioDevice {
  public:
    struct Voice {
        VoiceId id = 0;
        std::shared_ptr<const AudioClip> clip;
        VoiceParams params;
        float elapsed = 0.0f;  // within the current cycle
    };

    NullAudioDevice() { voices_.reserve(kMaxVoices); }

    std::string_view name() const override { return "null"; }
    VoiceId Start(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& p) override;
    void Update(VoiceId voice, const VoiceParams& p) override;
    void Stop(VoiceId voice) override;
    void StopAll() override { voices_.clear(); }
    bool IsPlaying(VoiceId voice) const override { return Find(voice) != nullptr; }
    void Advance(float seconds) override;

    // Every start since the last ClearLog, in order; the oldest go past kLogLimit entries.
    const std::vector<PlayedSound>& played() const { return played_; }
    void ClearLog() { played_.clear(); }
    // Runs that nobody listens to (a headless client, a bot) keep no log at all.
    void SetRecording(bool on) { recording_ = on; }
    static constexpr size_t kLogLimit = 4096;
    const std::vector<Voice>& voices() const { return voices_; }
    const Voice* Find(VoiceId voice) const;

  private:
    std::vector<Voice> voices_;
    std::vector<PlayedSound> played_;
    bool recording_ = true;
    VoiceId next_ = 1;
};

}  // namespace kravix
