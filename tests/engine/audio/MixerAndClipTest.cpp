/*
 * Checks how the audio mixer turns decibels into gain, routes sources through groups and refuses
 * bad definitions, and how sound files are decoded and found. The mixer tests play through a
 * NullAudioDevice, whose voices expose the gain a source ends up with, so no sound hardware is
 * involved. The clip tests write a generated tone to a temporary folder and load it back. Both
 * fixtures build on CoreTest, which resets the engine before and after a test.
 */
#include <fstream>
#include <ostream>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "tests/engine/audio/AudioTestUtil.h"
#include "tests/engine/core/CoreFixture.h"

namespace kravix {
namespace {

struct DbCase {
    float db;
    float gain;
    friend std::ostream& operator<<(std::ostream& o, const DbCase& c) { return o << c.db << " dB"; }
};

class DecibelTest : public ::testing::TestWithParam<DbCase> {};

// Gain follows 10^(dB/20), so -20 dB gives 0.1, with two limits: -80 dB and below are silence, and
// the gain stops at 10, where 40 dB would otherwise give 100.
TEST_P(DecibelTest, MixerDecibelsMapToGain) {
    EXPECT_NEAR(DecibelsToGain(GetParam().db), GetParam().gain, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Volume, DecibelTest,
                         ::testing::Values(DbCase{0.0f, 1.0f}, DbCase{-6.0206f, 0.5f},
                                           DbCase{-20.0f, 0.1f}, DbCase{-40.0f, 0.01f},
                                           DbCase{-79.9f, 0.0001012f}, DbCase{-80.0f, 0.0f},
                                           DbCase{-200.0f, 0.0f}, DbCase{6.0206f, 2.0f},
                                           DbCase{40.0f, 10.0f}));

class MixerTest : public CoreTest {
  protected:
    // The base class goes first because it resets the engine, and the device must be in place
    // before a source plays. A failed ASSERT here keeps the test body from running.
    void SetUp() override {
        CoreTest::SetUp();
        AudioSystem::Get().UseDevice(std::make_unique<NullAudioDevice>());
        mixer = AudioMixer::Load("sounds/mixer");
        ASSERT_TRUE(mixer);
    }
    std::shared_ptr<AudioMixer> mixer;
};

TEST_F(MixerTest, TheVolumeParameterOfMasterTurnsEverySoundDown) {
    auto master = mixer->FindMatchingGroups("Master");
    ASSERT_FALSE(master.empty());
    EXPECT_EQ(master.front()->name(), "Master");
    auto effects = mixer->FindMatchingGroups("Effects");
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0]->path(), "Master/Effects");

    GameObject* go = GameObject::Create("soldier");
    auto* source = go->AddComponent<AudioSource>();
    // The clip loops so that its voice is still there to inspect after the frames stepped below.
    source->clip = ToneClip("step", 1.0f);
    source->loop = true;
    source->volume = 0.5f;
    source->outputAudioMixerGroup = effects[0];
    source->Play();
    NullAudioDevice* device = AudioSystem::Get().nullDevice();
    // The groups add no change of their own at this point, so the voice has just the source's
    // volume.
    EXPECT_NEAR(device->voices()[0].params.gain, 0.5f, 1e-5f);

    // The exposed name "volume" drives Master, yet the source plays through Effects, so this also
    // shows that a parent's level reaches its child groups. A frame is stepped before the playing
    // voice is read again.
    ASSERT_TRUE(mixer->SetFloat("volume", -80.0f));
    Frames(1);
    EXPECT_EQ(device->voices()[0].params.gain, 0.0f);
    mixer->SetFloat("volume", -6.0206f);
    Frames(1);
    // -6.0206 dB is a gain of 0.5, and the source's own volume of 0.5 halves it again to 0.25.
    EXPECT_NEAR(device->voices()[0].params.gain, 0.25f, 1e-4f);
    float db = 0.0f;
    EXPECT_TRUE(mixer->GetFloat("volume", db));
    EXPECT_NEAR(db, -6.0206f, 1e-5f);
    // Out-of-range values are held to the mixer's range; unknown names are refused.
    mixer->SetFloat("volume", -300.0f);
    mixer->GetFloat("volume", db);
    EXPECT_EQ(db, -80.0f);
    EXPECT_FALSE(mixer->SetFloat("music", 0.0f));
    EXPECT_FALSE(mixer->GetFloat("music", db));
    // The group keeps its mixer alive.
    const std::weak_ptr<AudioMixer> weak = mixer;
    // The fixture's pointer and the resource cache both let go here, which leaves the groups as
    // the ones that keep the mixer alive.
    mixer.reset();
    Resources::UnloadAll();
    EXPECT_FALSE(weak.expired());
    EXPECT_EQ(source->outputAudioMixerGroup->path(), "Master/Effects");
}

// The texts are valid JSON, so parsing them succeeds and the refusal comes from AudioMixer::Parse.
// Only a fragment of the message is compared, which leaves its wording free to change around that
// fragment.
TEST(MixerParseTest, BrokenMixersAreRefusedWithAReason) {
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {R"({"groups": []})", "needs groups"},
        {R"({"groups": [{"name": "Master"}, {"name": "Master", "parent": "Master"}]})", "twice"},
        {R"({"groups": [{"name": "Master"}, {"name": "A", "parent": "B"}]})", "parent"},
        {R"({"groups": [{"name": "Master"}, {"name": "A"}]})", "needs a parent"},
        {R"({"groups": [{"name": "Master"}], "exposed": [{"name": "v", "group": "X"}]})",
         "unknown group"},
        {R"({"groups": [{"name": "Master", "volume": "loud"}]})", "decibels"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(AudioMixer::Parse(nlohmann::ordered_json::parse(c.text), error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

class ClipFileTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        dir = TempFolder("clips");
    }
    // Runs even when an ASSERT ends the test early, so neither the environment variable nor the
    // folder carries over into later tests.
    void TearDown() override {
        ::unsetenv("KRAVIX_GENERATED_DATA");
        std::filesystem::remove_all(dir);
        CoreTest::TearDown();
    }
    std::filesystem::path dir;
};

TEST_F(ClipFileTest, WavAndOggFilesDecode) {
    const auto tone = ToneClip("tone", 0.25f, 22050);
    ASSERT_TRUE(WriteClip(*tone, dir / "tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    auto wav = AudioClip::FromFile(dir / "tone.wav");
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->frequency, 22050);
    EXPECT_EQ(wav->channels, 1);
    // 0.25 s at 22050 Hz is 5512.5 samples, cut to 5512 frames. That lasts 0.24998 s, hence the
    // small tolerance on the length.
    EXPECT_EQ(wav->frames(), tone->frames());
    EXPECT_NEAR(wav->length(), 0.25f, 1e-4f);
    // 16-bit PCM is lossless, so the samples must match exactly; the Vorbis copy below can only be
    // held to its length and peak.
    EXPECT_EQ(wav->samples, tone->samples);

    ASSERT_TRUE(WriteClip(*tone, dir / "tone.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS));
    auto ogg = AudioClip::FromFile(dir / "tone.ogg");
    ASSERT_TRUE(ogg);
    EXPECT_NEAR(ogg->length(), 0.25f, 0.01f);
    int16_t peak = 0;
    for (int16_t s : ogg->samples)
        peak = std::max<int16_t>(peak, s);
    EXPECT_GT(peak, 6000);  // a lossy copy of the 8000-high tone
}

TEST_F(ClipFileTest, DamagedOrMissingFilesLoadAsNullWithAReason) {
    {
        // The inner scope closes the stream, so the bytes are on disk before the file is opened
        // for reading.
        std::ofstream junk(dir / "junk.wav", std::ios::binary);
        junk << "RIFF\x10\0\0\0WAVEfmt nonsense that is not a sound";
    }
    Log::Capture log;
    EXPECT_FALSE(AudioClip::FromFile(dir / "junk.wav"));
    EXPECT_FALSE(AudioClip::FromFile(dir / "absent.wav"));
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST_F(ClipFileTest, GeneratedSoundsAreFoundByResourcePath) {
    std::filesystem::create_directories(dir / "sounds" / "test");
    ASSERT_TRUE(WriteClip(*ToneClip("beep", 0.1f), dir / "sounds" / "test" / "beep.wav",
                          SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    ::setenv("KRAVIX_GENERATED_DATA", dir.c_str(), 1);
    // The resource path is relative to the generated data folder and has no extension, and it
    // becomes the clip's name.
    auto clip = AudioClip::Load("sounds/test/beep");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, "sounds/test/beep");
    EXPECT_EQ(AudioClip::Load("sounds/test/beep"), clip);  // cached
    Log::Capture log;
    // This path would lead to the same existing file, so it is refused for its ".." and not
    // because nothing is there.
    EXPECT_FALSE(AudioClip::Load("sounds/../sounds/test/beep"));
    EXPECT_FALSE(AudioClip::Load("/etc/passwd"));
    EXPECT_FALSE(AudioClip::Load("sounds/test/none"));
}

}  // namespace
}  // namespace kravix
