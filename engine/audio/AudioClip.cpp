/*
 * Decodes sound files to interleaved 16-bit samples with libsndfile and finds them by resource
 * path. Load goes through Resources; its loader tries Resources::Locate, then the generated data
 * folder, and decodes with FromFile in both cases. A failure comes back as a null clip.
 */
#include "engine/audio/AudioClip.h"

#include <cstdlib>

#include <sndfile.h>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

#ifndef KRAVIX_GENERATED_DATA
#define KRAVIX_GENERATED_DATA "generated"
#endif

namespace kravix {
namespace {

// Ten minutes of stereo is far past any sound of the game; longer files are refused.
constexpr sf_count_t kMaxFrames = 48000LL * 60 * 10;

// Refuses an empty path, an absolute one and a ".." that is a whole part: "a/../b" fails, while
// "a..b" passes.
bool SafeRelative(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    for (const auto& part : std::filesystem::path(std::string(path)))
        if (part == "..") return false;
    return true;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromFile(const std::filesystem::path& file) {
    SF_INFO info{};
    SNDFILE* f = sf_open(file.c_str(), SFM_READ, &info);
    if (!f) {
        Log::Error("sound " + file.string() + " cannot be read: " + sf_strerror(nullptr));
        return nullptr;
    }
    std::shared_ptr<AudioClip> clip;
    // Checked before the buffer is sized from the header's numbers. The limit counts frames, so at
    // 8000 Hz it allows an hour.
    if (info.channels < 1 || info.channels > 2 || info.samplerate < 8000 ||
        info.samplerate > 192000 || info.frames <= 0 || info.frames > kMaxFrames) {
        Log::Error("sound " + file.string() + " is not a mono or stereo sound of sane length");
    } else {
        clip = std::make_shared<AudioClip>();
        clip->name = file.stem().string();
        clip->channels = info.channels;
        clip->frequency = info.samplerate;
        clip->samples.resize(static_cast<size_t>(info.frames) * info.channels);
        // Counts frames, not samples. The file may hold fewer than its header promised, so the
        // buffer is cut to what was read.
        const sf_count_t got = sf_readf_short(f, clip->samples.data(), info.frames);
        if (got <= 0) {
            Log::Error("sound " + file.string() + " is damaged");
            clip.reset();
        } else {
            clip->samples.resize(static_cast<size_t>(got) * info.channels);
        }
    }
    sf_close(f);
    return clip;
}

std::filesystem::path AudioClip::GeneratedRoot() {
    const char* env = std::getenv("KRAVIX_GENERATED_DATA");
    // A variable that is set but empty counts as not set.
    return env && *env ? std::filesystem::path(env) : std::filesystem::path(KRAVIX_GENERATED_DATA);
}

std::shared_ptr<AudioClip> AudioClip::Load(std::string_view path) {
    static const bool registered = [] {
        Resources::RegisterLoader<AudioClip>([](std::string_view p) -> std::shared_ptr<AudioClip> {
            if (!SafeRelative(p)) return nullptr;
            std::shared_ptr<AudioClip> clip;
            // A located file settles the matter: if it fails to decode, the generated folder is
            // not tried.
            if (auto file = Resources::Locate(p, {".wav", ".ogg"})) {
                clip = FromFile(*file);
            } else {
                for (const char* ending : {".wav", ".ogg"}) {
                    const auto file = GeneratedRoot() / (std::string(p) + ending);
                    // The error code overload reports a file system error as "no such file" here
                    // instead of throwing.
                    std::error_code ec;
                    if (std::filesystem::is_regular_file(file, ec)) {
                        clip = FromFile(file);
                        break;
                    }
                }
            }
            // Replaces the bare stem from FromFile, so "step_0" becomes "sounds/player/step_0".
            if (clip) clip->name = std::string(p);
            return clip;
        });
        return true;
    }();
    (void)registered;
    return Resources::Load<AudioClip>(path);
}

}  // namespace kravix
