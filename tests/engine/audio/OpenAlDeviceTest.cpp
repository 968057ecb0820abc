#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "engine/audio/OpenAlDevice.h"
#include "tests/engine/audio/AudioTestUtil.h"

namespace kravix {
namespace {

// OpenAL Soft's wave-file backend stands in for a sound card: it renders in real time into a
// file, so this runs the real OpenAL path on machines without sound.
TEST(OpenAlDeviceTest, PlaysStopsAndLoopsThroughOpenAL) {
    const auto dir = TempFolder("openal");
    const auto out = dir / "out.wav";
    {
        std::ofstream conf(dir / "alsoft.conf");
        conf << "[general]\ndrivers=wave\n[wave]\nfile=" << out.string() << "\n";
    }
    ::setenv("ALSOFT_CONF", (dir / "alsoft.conf").c_str(), 1);
    auto device = OpenAlDevice::Open();
    ASSERT_TRUE(device);
    EXPECT_EQ(device->name(), "openal");

    VoiceParams p;
    p.gain = 1.0f;
    p.listenerSpace = {1, 0, 2};
    const VoiceId shot = device->Start(ToneClip("shot", 0.15f), p);
    ASSERT_NE(shot, 0u);
    EXPECT_TRUE(device->IsPlaying(shot));
    p.loop = true;
    const VoiceId hum = device->Start(ToneClip("hum", 0.1f), p);
    ASSERT_NE(hum, 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_FALSE(device->IsPlaying(shot));
    EXPECT_TRUE(device->IsPlaying(hum));
    device->Stop(hum);
    EXPECT_FALSE(device->IsPlaying(hum));
    EXPECT_FALSE(device->IsPlaying(0));
    device.reset();

    // Something was rendered: the file holds samples that are not silence.
    SF_INFO info{};
    SNDFILE* f = sf_open(out.c_str(), SFM_READ, &info);
    ASSERT_TRUE(f);
    std::vector<float> frames(static_cast<size_t>(info.frames) * info.channels);
    sf_readf_float(f, frames.data(), info.frames);
    sf_close(f);
    float peak = 0.0f;
    for (float s : frames)
        peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 0.05f);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kravix
