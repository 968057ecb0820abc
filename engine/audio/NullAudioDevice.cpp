/*
 * Keeps voices as plain records whose age moves only when Advance is called, so playback state can
 * be followed without any sound. Start adds a voice and hands out its id, Update swaps its
 * parameters, and Stop or Advance removes it; IsPlaying then just asks whether Find still sees it.
 * Ids count up from 1, which leaves 0 to mean that nothing started.
 */
#include "engine/audio/NullAudioDevice.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"

namespace kravix {

VoiceId NullAudioDevice::Start(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& p) {
    if (!clip || clip->frames() == 0 || static_cast<int>(voices_.size()) >= kMaxVoices) return 0;
    const VoiceId id = next_++;
    voices_.push_back({id, clip, p, 0.0f});
    if (recording_) {
        if (played_.size() >= kLogLimit) played_.erase(played_.begin());
        played_.push_back({clip->name, p.emitter, p.position, p.gain, p.loop, Time::time});
    }
    return id;
}

void NullAudioDevice::Update(VoiceId voice, const VoiceParams& p) {
    for (Voice& v : voices_)
        if (v.id == voice) v.params = p;
}

void NullAudioDevice::Stop(VoiceId voice) {
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [&](const Voice& v) { return v.id == voice; }),
                  voices_.end());
}

void NullAudioDevice::Advance(float seconds) {
    for (Voice& v : voices_) {
        v.elapsed += seconds;
        // A looping voice keeps its place in the current cycle, so it can finish that cycle.
        const float length = v.clip->length();
        // Whole cycles come off in one go, so a step longer than the clip works too: with a 2 s
        // clip and 5.5 s elapsed, floor(2.75) * 2 = 4 is taken off and 1.5 s remains.
        if (v.params.loop && v.elapsed >= length)
            v.elapsed -= std::floor(v.elapsed / length) * length;
    }
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [](const Voice& v) {
                                     return !v.params.loop && v.elapsed >= v.clip->length();
                                 }),
                  voices_.end());
}

const NullAudioDevice::Voice* NullAudioDevice::Find(VoiceId voice) const {
    for (const Voice& v : voices_)
        if (v.id == voice) return &v;
    return nullptr;
}

}  // namespace kravix
