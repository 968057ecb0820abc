#pragma once
// Sound through OpenAL Soft. Distance attenuation is computed by the engine (linear roll-off),
// so OpenAL only places voices around the listener; this keeps it identical to the null device.
#include <map>
#include <memory>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace kravix {

class OpenAlDevice : public AudioDevice {
  public:
    // Null when no device can be opened (no sound card, a server, a container).
    static std::unique_ptr<OpenAlDevice> Open();
    ~OpenAlDevice() override;

    std::string_view name() const override { return "openal"; }
    VoiceId Start(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& p) override;
    void Update(VoiceId voice, const VoiceParams& p) override;
    void Stop(VoiceId voice) override;
    void StopAll() override;
    bool IsPlaying(VoiceId voice) const override;
    void Advance(float) override {}

  private:
    struct Source {
        unsigned id = 0;
        VoiceId voice = 0;
    };
    struct Buffer {
        unsigned id = 0;
        std::shared_ptr<const AudioClip> clip;  // keeps the key's clip alive
    };
    OpenAlDevice(void* device, void* context) : device_(device), context_(context) {}
    const Source* Find(VoiceId voice) const;
    unsigned BufferFor(const std::shared_ptr<const AudioClip>& clip);
    void Apply(unsigned source, const VoiceParams& p);

    void* device_;
    void* context_;
    std::vector<Source> sources_;
    std::map<const AudioClip*, Buffer> buffers_;
    VoiceId next_ = 1;
};

}  // namespace kravix
