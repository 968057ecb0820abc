// kravix_sfx OUTDIR: writes every sound of the game as OUTDIR/<path>.wav (16-bit mono, 44.1 kHz).
// kravix_sfx --list: prints the paths.
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <vector>

#include "tools/sfx/Recipes.h"

namespace {

bool Write(const kravix::sfx::Sound& s, const std::filesystem::path& file) {
    SF_INFO info{};
    info.samplerate = kravix::sfx::kRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(file.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    std::vector<short> pcm(s.samples.size());
    // Clamping before scaling keeps the value within -32767 to 32767, so the cast to short cannot
    // overflow: 1.5 becomes 32767 and -0.5 becomes -16384.
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<short>(
            std::lround(std::fmax(-1.0f, std::fmin(1.0f, s.samples[i])) * 32767.0f));
    const sf_count_t n = sf_write_short(f, pcm.data(), static_cast<sf_count_t>(pcm.size()));
    sf_close(f);
    // A short count, as from a full disk, is reported as failure.
    return n == static_cast<sf_count_t>(pcm.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kravix_sfx OUTDIR | --list\n");
        return 2;
    }
    const std::string_view arg = argv[1];
    if (arg == "--list") {
        for (const auto& r : kravix::sfx::Recipes())
            std::printf("%s\n", r.path.c_str());
        return 0;
    }
    const std::filesystem::path out(argv[1]);
    for (const auto& r : kravix::sfx::Recipes()) {
        // Recipe paths contain slashes, so "player/step_0" needs the directory OUTDIR/player
        // before its file can be opened. A directory that already exists does not set ec.
        const std::filesystem::path file = out / (r.path + ".wav");
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        // ec is tested first, so no sound is made when its directory is missing. The first failure
        // ends the run with 1, leaving files already written in place.
        if (ec || !Write(r.make(), file)) {
            std::fprintf(stderr, "kravix_sfx: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}
