#pragma once
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"

namespace kravix {

// A sine tone clip made in memory.
inline std::shared_ptr<AudioClip> ToneClip(std::string name, float seconds, int rate = 22050) {
    auto c = std::make_shared<AudioClip>();
    c->name = std::move(name);
    c->frequency = rate;
    c->samples.resize(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < c->samples.size(); ++i)
        c->samples[i] = static_cast<int16_t>(8000.0 * std::sin(i * 2.0 * 3.14159265 * 440 / rate));
    return c;
}

// Writes the clip as a file of `format` (e.g. SF_FORMAT_WAV | SF_FORMAT_PCM_16); false on failure.
inline bool WriteClip(const AudioClip& clip, const std::filesystem::path& file, int format) {
    SF_INFO info{};
    info.samplerate = clip.frequency;
    info.channels = clip.channels;
    info.format = format;
    SNDFILE* f = sf_open(file.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    const sf_count_t n = sf_writef_short(f, clip.samples.data(), clip.frames());
    sf_close(f);
    return n == clip.frames();
}

// A fresh folder under the system's temporary folder.
inline std::filesystem::path TempFolder(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() /
               ("kravix-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace kravix
