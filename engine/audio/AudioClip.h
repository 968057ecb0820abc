#pragma once
// Decoded sound: 16-bit samples, mono or stereo, read from WAV or Ogg Vorbis files. Loaded by
// resource path ("sounds/player/step_0") from the data folder, or from the generated data folder
// where the build writes the synthesized sounds and voice lines.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kravix {

struct AudioClip {
    std::string name;
    int channels = 1;
    int frequency = 44100;
    std::vector<int16_t> samples;  // interleaved

    int frames() const { return channels > 0 ? static_cast<int>(samples.size()) / channels : 0; }
    float length() const {
        return frequency > 0 ? static_cast<float>(frames()) / static_cast<float>(frequency) : 0.0f;
    }

    // Null, with a log line, when the file is missing, damaged or not a sound we can play.
    static std::shared_ptr<AudioClip> FromFile(const std::filesystem::path& file);
    // Through Resources: the data folder first, then the generated data folder.
    static std::shared_ptr<AudioClip> Load(std::string_view path);
    // KRAVIX_GENERATED_DATA when set, else the build's own generated data folder.
    static std::filesystem::path GeneratedRoot();
};

}  // namespace kravix
