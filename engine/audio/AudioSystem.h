#pragma once
// The sound device and the per-frame update of sources: after LateUpdate (cameras have moved),
// the listener takes its place, every playing source follows its object, and the null device's
// clock moves on. The device is OpenAL when one opens, else the null device; KRAVIX_AUDIO=null
// asks for the null device.
#include <memory>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"

namespace kravix {

class AudioListener;
class AudioSource;

class AudioSystem : public EngineSystem {
  public:
    // The one system of the process; joins the engine's loop on first use.
    static AudioSystem& Get();
    // The device by the rule above.
    static std::unique_ptr<AudioDevice> OpenDevice();

    AudioDevice& device();
    // The null device when it is the one in use.
    NullAudioDevice* nullDevice();
    // Replaces the device; sounds of the old one stop.
    void UseDevice(std::unique_ptr<AudioDevice> device);

    void SetListener(const Vector3& position, const Quaternion& rotation);
    const Vector3& listenerPosition() const { return listenerPosition_; }
    const Quaternion& listenerRotation() const { return listenerRotation_; }
    // A world position as the listener hears it: x right, y up, z ahead.
    Vector3 ToListenerSpace(const Vector3& world) const;

    void Add(AudioSource* source);
    void Remove(AudioSource* source);
    void SetListenerComponent(AudioListener* listener, bool active);

    void OnDraw() override;
    void OnReset() override;

  private:
    AudioSystem() = default;
    static constexpr size_t kSourcesRoom = 256;

    std::unique_ptr<AudioDevice> device_;
    std::vector<Ref<AudioSource>> sources_;
    std::vector<Ref<AudioSource>> run_;
    Ref<AudioListener> listener_;
    Vector3 listenerPosition_;
    Quaternion listenerRotation_;
};

}  // namespace kravix
