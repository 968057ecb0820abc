/*
 * Checks the game's sounds at two stages: the recipes that compute samples in memory, and the
 * clips that the build wrote from recipes and voice lines. The recipe tests look at names,
 * loudness and repeatability, and the file tests load each clip and compare it with its recipe or
 * its line in the voice list. The last test runs the voice script itself on a small list in a
 * temporary folder.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "engine/audio/AudioClip.h"
#include "tests/engine/core/CoreFixture.h"
#include "tools/sfx/Recipes.h"

namespace kravix {
namespace {

using sfx::Recipes;

TEST(SoundRecipesTest, EverySoundOfTheGameHasAUniqueSchemeName) {
    // Digits are allowed only as a last part after an underscore: "player/death_female_0" matches,
    // "ui/click2" does not.
    const std::regex scheme("(player|weapons|world|ui)/[a-z]+(_[a-z]+)*(_[0-9]+)?");
    std::set<std::string> paths;
    for (const auto& r : Recipes()) {
        EXPECT_TRUE(std::regex_match(r.path, scheme)) << r.path;
        // insert() returns false in second when the path is already in the set, which is how a
        // duplicate shows up.
        EXPECT_TRUE(paths.insert(r.path).second) << r.path << " twice";
    }
    for (const char* needed : {"player/step_0",        "player/crouch_0",
                               "player/landing_0",     "player/jump_0",
                               "player/slide_in",      "player/slide_out",
                               "player/select_0",      "player/select_grenade",
                               "player/bomb_0",        "player/bomb_1",
                               "player/bomb_2",        "player/bomb_4",
                               "player/death_0",       "player/death_female_0",
                               "player/pain_0",        "player/kill",
                               "weapons/fire_pistol",  "weapons/fire_rifle",
                               "weapons/fire_smg",     "weapons/fire_mg",
                               "weapons/fire_shotgun", "weapons/fire_sniper",
                               "weapons/reload",       "weapons/pump",
                               "weapons/mine_click",   "world/explosion",
                               "world/bomb_beep",      "ui/click"})
        EXPECT_TRUE(paths.count(needed)) << needed;
}

TEST(SoundRecipesTest, SoundsAreAudibleCleanAndTheSameEveryBuild) {
    for (const auto& r : Recipes()) {
        const sfx::Sound a = r.make();
        const sfx::Sound b = r.make();
        // Compared sample by sample without tolerance, so a recipe must not carry random state
        // from one call to the next.
        EXPECT_EQ(a.samples, b.samples) << r.path;
        ASSERT_FALSE(a.samples.empty()) << r.path;
        EXPECT_GT(a.seconds(), 0.05f) << r.path;
        EXPECT_LT(a.seconds(), 3.0f) << r.path;
        float peak = 0.0f;
        double energy = 0.0;
        for (float s : a.samples) {
            peak = std::max(peak, std::fabs(s));
            energy += static_cast<double>(s) * s;
        }
        EXPECT_LE(peak, 1.0f) << r.path;
        EXPECT_GT(peak, 0.3f) << r.path;
        // The root mean square catches a sound that is only a spike. A single sample of 0.5 among
        // 20000 silent ones passes the peak test but gives about 0.0035 here.
        EXPECT_GT(std::sqrt(energy / a.samples.size()), 0.005) << r.path;
        // No click at either end.
        EXPECT_LT(std::fabs(a.samples.front()), 0.01f) << r.path;
        EXPECT_LT(std::fabs(a.samples.back()), 0.01f) << r.path;
    }
}

class GeneratedFilesTest : public CoreTest {};

TEST_F(GeneratedFilesTest, TheBuildWroteEverySoundAsAPlayableClip) {
    for (const auto& r : Recipes()) {
        auto clip = AudioClip::Load("sounds/" + r.path);
        ASSERT_TRUE(clip) << r.path;
        EXPECT_EQ(clip->channels, 1);
        EXPECT_EQ(clip->frequency, sfx::kRate);
        // Only the length is compared with a freshly made sound, to within a millisecond, not the
        // samples.
        EXPECT_NEAR(clip->length(), r.make().seconds(), 1e-3f) << r.path;
    }
}

TEST_F(GeneratedFilesTest, TheBuildSpokeEveryVoiceLine) {
    std::ifstream lines(std::string(KRAVIX_TOOLS_DIR) + "/voice/lines.tsv");
    ASSERT_TRUE(lines);
    std::string line;
    int spoken = 0;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#') continue;
        // The id is the text before the first tab. Without a tab find() gives npos and the whole
        // line becomes the id.
        const std::string id = line.substr(0, line.find('\t'));
        auto clip = AudioClip::Load("sounds/voice/" + id);
        ASSERT_TRUE(clip) << id;
        EXPECT_GT(clip->length(), 0.4f) << id;
        int peak = 0;
        // Samples are widened to int because the magnitude of -32768 does not fit in 16 bits.
        for (int16_t s : clip->samples)
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 3000) << id;
        ++spoken;
    }
    // The announcer's arrays: lobby 2, tdm 3, ptb 14.
    EXPECT_EQ(spoken, 19);
}

TEST(VoiceScriptTest, RefusesIdsThatAreNotPlainNames) {
    // The process id in the name keeps runs at the same time out of each other's folder.
    const auto dir =
        std::filesystem::temp_directory_path() / ("kravix-voice-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "out");
    {
        // The inner scope closes the stream, so the text is on disk before the script reads it.
        std::ofstream bad(dir / "lines.tsv");
        // The second id would lead from out/ up to escape_1.wav beside lines.tsv, which is the
        // path tested below.
        bad << "ptb_0\tРаунд начался!\n../escape_1\tПривет\n";
    }
    // The single quotes keep paths with spaces whole in the shell, and KRAVIX_ESPEAK must be a
    // string literal, as it is joined to its neighbours.
    const std::string cmd = "bash '" + std::string(KRAVIX_TOOLS_DIR) + "/voice/make_voices.sh' '" +
                            (dir / "lines.tsv").string() + "' '" + (dir / "out").string() +
                            "' '" KRAVIX_ESPEAK "' 2>/dev/null";
    EXPECT_NE(std::system(cmd.c_str()), 0);
    // The plain id before the refused one must still have been spoken, although the script as a
    // whole fails.
    EXPECT_TRUE(std::filesystem::exists(dir / "out" / "ptb_0.wav"));
    EXPECT_FALSE(std::filesystem::exists(dir / "escape_1.wav"));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kravix
