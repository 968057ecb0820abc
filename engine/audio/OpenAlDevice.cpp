/*
 * Plays clips through a pool of OpenAL sources that grows on demand up to kMaxVoices and reuses
 * any source that is not playing. Start picks a source, takes the clip's buffer from a cache and
 * stamps the source with a fresh voice id; later calls find the source by that id. Once a source
 * is reused its former voice is no longer found, so late calls with the old id do nothing.
 */
#include "engine/audio/OpenAlDevice.h"

#include <AL/al.h>
#include <AL/alc.h>

#include "engine/core/Log.h"

namespace kravix {
namespace {

ALCdevice* Dev(void* d) {
    return static_cast<ALCdevice*>(d);
}
ALCcontext* Ctx(void* c) {
    return static_cast<ALCcontext*>(c);
}

}  // namespace

std::unique_ptr<OpenAlDevice> OpenAlDevice::Open() {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) return nullptr;
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    alDistanceModel(AL_NONE);
    return std::unique_ptr<OpenAlDevice>(new OpenAlDevice(device, context));
}

OpenAlDevice::~OpenAlDevice() {
    // Sources go before buffers because OpenAL refuses to delete a buffer that is still attached
    // to a source, and the context has to stay current until both are gone.
    for (const Source& s : sources_) {
        alSourceStop(s.id);
        alDeleteSources(1, &s.id);
    }
    for (const auto& [clip, b] : buffers_)
        alDeleteBuffers(1, &b.id);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(Ctx(context_));
    alcCloseDevice(Dev(device_));
}

// Uploads a clip on first use and keeps the buffer until the device is destroyed. A failed upload
// returns 0 and is not cached, so the next start tries again.
unsigned OpenAlDevice::BufferFor(const std::shared_ptr<const AudioClip>& clip) {
    if (auto it = buffers_.find(clip.get()); it != buffers_.end()) return it->second.id;
    ALuint id = 0;
    // Reading the error also clears it, so the check below sees only what the following two calls
    // did.
    alGetError();
    alGenBuffers(1, &id);
    alBufferData(id, clip->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16,
                 clip->samples.data(), static_cast<ALsizei>(clip->samples.size() * sizeof(int16_t)),
                 clip->frequency);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &id);
        Log::Error("OpenAL refused the sound " + clip->name);
        return 0;
    }
    buffers_[clip.get()] = {id, clip};
    return id;
}

void OpenAlDevice::Apply(unsigned source, const VoiceParams& p) {
    // OpenAL looks down -z; our listener space looks down +z.
    alSource3f(source, AL_POSITION, p.listenerSpace.x, p.listenerSpace.y, -p.listenerSpace.z);
    alSourcef(source, AL_GAIN, p.gain);
    alSourcei(source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
}

VoiceId OpenAlDevice::Start(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& p) {
    if (!clip || clip->frames() == 0) return 0;
    Source* slot = nullptr;
    for (Source& s : sources_) {
        ALint state = AL_STOPPED;
        alGetSourcei(s.id, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) {
            slot = &s;
            break;
        }
    }
    if (!slot) {
        if (static_cast<int>(sources_.size()) >= kMaxVoices) return 0;
        ALuint id = 0;
        alGetError();
        alGenSources(1, &id);
        if (alGetError() != AL_NO_ERROR) return 0;
        // Positions on a relative source are offsets from the listener, which is why Apply can
        // pass listener-space coordinates directly.
        alSourcei(id, AL_SOURCE_RELATIVE, AL_TRUE);
        sources_.push_back({id, 0});
        slot = &sources_.back();
    }
    const unsigned buffer = BufferFor(clip);
    if (!buffer) return 0;
    // OpenAL rejects a buffer change on a playing or paused source, and the slot search rules out
    // only playing ones.
    alSourceStop(slot->id);
    alSourcei(slot->id, AL_BUFFER, static_cast<ALint>(buffer));
    Apply(slot->id, p);
    alSourcePlay(slot->id);
    slot->voice = next_++;
    return slot->voice;
}

const OpenAlDevice::Source* OpenAlDevice::Find(VoiceId voice) const {
    // A source whose first buffer failed stays in the pool with voice 0, so 0 must not match it.
    if (voice == 0) return nullptr;
    for (const Source& s : sources_)
        if (s.voice == voice) return &s;
    return nullptr;
}

void OpenAlDevice::Update(VoiceId voice, const VoiceParams& p) {
    if (const Source* s = Find(voice)) Apply(s->id, p);
}

void OpenAlDevice::Stop(VoiceId voice) {
    if (const Source* s = Find(voice)) alSourceStop(s->id);
}

void OpenAlDevice::StopAll() {
    for (const Source& s : sources_)
        alSourceStop(s.id);
}

bool OpenAlDevice::IsPlaying(VoiceId voice) const {
    const Source* s = Find(voice);
    if (!s) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(s->id, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

}  // namespace kravix
