/*
 * Plays clips as device voices and keeps their place and gain current. Play holds one main voice
 * and PlayOneShot adds to a list; both describe the sound with Params, and Refresh, run by the
 * audio system each frame, sends fresh Params for the voices still playing. Enabling joins the
 * system's list, disabling stops the voices and leaves it.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"

namespace kravix {

// From 1 to 5, a distance of 2 gives 3 / 4 = 0.75. Equal limits never reach the division, as one
// of the two checks returns first.
float LinearRolloff(float distance, float minDistance, float maxDistance) {
    if (distance <= minDistance) return 1.0f;
    if (distance >= maxDistance) return 0.0f;
    return (maxDistance - distance) / (maxDistance - minDistance);
}

float AudioSource::CurrentGain() const {
    const AudioSystem& audio = AudioSystem::Get();
    const float d = Vector3::Distance(transform()->position(), audio.listenerPosition());
    const float blend = Mathf::Clamp01(spatialBlend);
    // The blend softens the roll-off: a roll-off of 0.5 at blend 0.5 gives 0.75.
    const float spatial = Mathf::Lerp(1.0f, LinearRolloff(d, minDistance, maxDistance), blend);
    const float mix = outputAudioMixerGroup ? outputAudioMixerGroup->gain() : 1.0f;
    return Mathf::Max(0.0f, volume) * mix * spatial;
}

VoiceParams AudioSource::Params(float scale, bool loops) const {
    VoiceParams p;
    p.position = transform()->position();
    // Scaling by the blend draws the sound towards the listener; at 0 it sits at the origin and
    // has no direction.
    p.listenerSpace = AudioSystem::Get().ToListenerSpace(p.position) * Mathf::Clamp01(spatialBlend);
    p.gain = CurrentGain() * Mathf::Max(0.0f, scale);
    p.loop = loops;
    p.emitter = gameObject()->name;
    return p;
}

void AudioSource::Play() {
    if (!isActiveAndEnabled() || !clip) return;
    AudioDevice& device = AudioSystem::Get().device();
    if (main_.id) device.Stop(main_.id);
    // If the device drops the start, the id is 0 and the source counts as having no main voice.
    main_ = {device.Start(clip, Params(1.0f, loop)), 1.0f, loop};
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
    if (!isActiveAndEnabled() || !oneShot) return;
    const VoiceId id = AudioSystem::Get().device().Start(oneShot, Params(volumeScale, false));
    if (id) shots_.push_back({id, volumeScale, false});
}

void AudioSource::Stop() {
    AudioDevice& device = AudioSystem::Get().device();
    if (main_.id) device.Stop(main_.id);
    for (const Voice& v : shots_)
        device.Stop(v.id);
    main_ = {};
    shots_.clear();
}

bool AudioSource::isPlaying() const {
    const AudioDevice& device = AudioSystem::Get().device();
    if (main_.id && device.IsPlaying(main_.id)) return true;
    for (const Voice& v : shots_)
        if (device.IsPlaying(v.id)) return true;
    return false;
}

// Ended voices are dropped first, so updates go only to ids the device reported as playing.
void AudioSource::Refresh() {
    AudioDevice& device = AudioSystem::Get().device();
    if (main_.id && !device.IsPlaying(main_.id)) main_ = {};
    shots_.erase(std::remove_if(shots_.begin(), shots_.end(),
                                [&](const Voice& v) { return !device.IsPlaying(v.id); }),
                 shots_.end());
    if (!main_.id && shots_.empty()) return;
    // Loop is read each frame, so switching it on a playing clip takes effect.
    if (main_.id) {
        main_.loop = loop;
        device.Update(main_.id, Params(1.0f, loop));
    }
    // One-shots keep the scale they were started with, while volume, mixer and distance are read
    // anew.
    for (const Voice& v : shots_)
        device.Update(v.id, Params(v.scale, false));
}

AudioSource::AudioSource() {
    // Room for the usual overlap of one-shots, made with the source: a weapon first drawn
    // mid-round plays without taking memory.
    shots_.reserve(kUsualShots);
}

void AudioSource::OnEnable() {
    AudioSystem::Get().Add(this);
}

void AudioSource::OnDisable() {
    // Voices must stop here: once removed, the source gets no Refresh, and a looping voice would
    // play on unattended.
    Stop();
    AudioSystem::Get().Remove(this);
}

}  // namespace kravix
