/*
 * Holds the sound device, the listener's pose and the list of enabled sources. Each frame OnDraw
 * places the listener, advances the device and then refreshes the sources, which need the new pose
 * for gain and direction. Sources and listeners sign themselves in and out, and are held as Refs
 * that are tested before use. The device is opened when first asked for.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/OpenAlDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace kravix {

// The initializer runs once, so the system joins the engine a single time however often Get is
// called.
AudioSystem& AudioSystem::Get() {
    static AudioSystem* system = [] {
        static AudioSystem s;
        Engine::AddSystem(&s);
        return &s;
    }();
    return *system;
}

std::unique_ptr<AudioDevice> AudioSystem::OpenDevice() {
    const char* env = std::getenv("KRAVIX_AUDIO");
    const std::string_view want = env ? env : "";
    // Decided before OpenAL is tried. An unknown value only earns a warning and then goes the same
    // way as "openal".
    if (want == "null") return std::make_unique<NullAudioDevice>();
    if (!want.empty() && want != "openal")
        Log::Warning("KRAVIX_AUDIO=" + std::string(want) + " is neither null nor openal");
    if (auto al = OpenAlDevice::Open()) return al;
    Log::Info("no sound device: sounds are kept on record only");
    return std::make_unique<NullAudioDevice>();
}

AudioDevice& AudioSystem::device() {
    if (!device_) device_ = OpenDevice();
    return *device_;
}

// Goes through device(), so asking may open one.
NullAudioDevice* AudioSystem::nullDevice() {
    return dynamic_cast<NullAudioDevice*>(&device());
}

// Given null, the next call to device() opens one by the usual rule.
void AudioSystem::UseDevice(std::unique_ptr<AudioDevice> device) {
    if (device_) device_->StopAll();
    device_ = std::move(device);
}

void AudioSystem::SetListener(const Vector3& position, const Quaternion& rotation) {
    listenerPosition_ = position;
    listenerRotation_ = rotation.normalized();
}

// Takes away the position before undoing the rotation. For an unturned listener at x = 1, a sound
// at x = 4 lies at x = 3.
Vector3 AudioSystem::ToListenerSpace(const Vector3& world) const {
    return Quaternion::Inverse(listenerRotation_) * (world - listenerPosition_);
}

void AudioSystem::Add(AudioSource* source) {
    const Ref<AudioSource> ref(source);
    if (std::find(sources_.begin(), sources_.end(), ref) != sources_.end()) return;
    // Room for a match's soldiers and explosives, kept in both lists, so that sources shown
    // again mid-match take no memory.
    if (sources_.size() == sources_.capacity()) {
        // The first source makes room for 256; a list full at 256 grows to 512.
        sources_.reserve(std::max<size_t>(kSourcesRoom, 2 * sources_.capacity()));
        run_.reserve(sources_.capacity());
    }
    sources_.push_back(ref);
}

void AudioSystem::Remove(AudioSource* source) {
    const Ref<AudioSource> ref(source);
    // Also clears out Refs whose source is gone.
    sources_.erase(std::remove_if(sources_.begin(), sources_.end(),
                                  [&](const Ref<AudioSource>& r) { return r == ref || !r; }),
                   sources_.end());
}

// The listener enabled last wins. Disabling one that has already been replaced changes nothing.
void AudioSystem::SetListenerComponent(AudioListener* listener, bool active) {
    if (active)
        listener_ = listener;
    else if (listener_ == Ref<AudioListener>(listener))
        listener_.reset();
}

void AudioSystem::OnDraw() {
    // Without a listener component the last pose set stays in force.
    if (AudioListener* l = listener_.get())
        SetListener(l->transform()->position(), l->transform()->rotation());
    device().Advance(Time::unscaledDeltaTime);
    // Walks a copy, so a source added or removed during the loop cannot disturb it.
    run_ = sources_;
    for (const Ref<AudioSource>& r : run_)
        if (AudioSource* s = r.get()) s->Refresh();
}

void AudioSystem::OnReset() {
    // Tests the pointer instead of calling device(), so a reset does not open a device. An open
    // one is kept.
    if (device_) device_->StopAll();
    if (NullAudioDevice* n = dynamic_cast<NullAudioDevice*>(device_.get())) n->ClearLog();
    sources_.clear();
    listener_.reset();
    listenerPosition_ = {};
    listenerRotation_ = {};
}

}  // namespace kravix
