/*
 * Checks `AudioSource` without sound output by installing a `NullAudioDevice` and reading what it
 * holds. `Play` and `PlayOneShot` start voices on the device; engine frames then update their gain
 * and position from the source and listener, and end those that have run out. `voices()` shows
 * what is sounding now, while `played()` is the record of what was started. A frame counts as 1/60
 * second, and the frame counts in the tests rest on that.
 */
#include <unistd.h>

#include <ostream>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "tests/engine/audio/AudioTestUtil.h"
#include "tests/engine/core/CoreFixture.h"

namespace kravix {
namespace {

class AudioSourceTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        AudioSystem::Get().UseDevice(std::make_unique<NullAudioDevice>());
        // The audio system owns the device from here on; the tests keep a plain pointer to read
        // it.
        device = AudioSystem::Get().nullDevice();
        ASSERT_TRUE(device);
        go = GameObject::Create("soldier");
        source = go->AddComponent<AudioSource>();
        source->clip = ToneClip("step", 0.5f);
    }
    float GainOf(VoiceId v) const {
        const auto* voice = device->Find(v);
        return voice ? voice->params.gain : -1.0f;
    }
    float OnlyVoiceGain() const {
        EXPECT_EQ(device->voices().size(), 1u);
        // The size check above does not stop the test, so an empty list is handled here; -1
        // matches no expected gain and fails the comparison.
        return device->voices().empty() ? -1.0f : device->voices()[0].params.gain;
    }
    NullAudioDevice* device = nullptr;
    GameObject* go = nullptr;
    AudioSource* source = nullptr;
};

struct DistanceCase {
    float distance;
    float gain;
    friend std::ostream& operator<<(std::ostream& o, const DistanceCase& c) {
        return o << "distance " << c.distance;
    }
};

class RolloffTest : public AudioSourceTest, public ::testing::WithParamInterface<DistanceCase> {};

TEST_P(RolloffTest, GainFallsLinearlyToZeroAtTheMaximumDistance) {
    source->spatialBlend = 1.0f;
    source->minDistance = 1.0f;
    source->maxDistance = 20.0f;
    source->loop = true;
    go->transform()->SetPosition({GetParam().distance, 0, 0});
    source->Play();
    // The expected gain is (20 - distance) / (20 - 1), held between 0 and 1: 5.75 gives 14.25 / 19
    // = 0.75. Past the maximum the voice still exists, with gain 0.
    EXPECT_NEAR(OnlyVoiceGain(), GetParam().gain, 1e-5f);
    Frames(1);
    EXPECT_NEAR(OnlyVoiceGain(), GetParam().gain, 1e-5f);
    // A flat source ignores the distance.
    source->spatialBlend = 0.0f;
    Frames(1);
    EXPECT_NEAR(OnlyVoiceGain(), 1.0f, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Linear, RolloffTest,
                         ::testing::Values(DistanceCase{0.0f, 1.0f}, DistanceCase{1.0f, 1.0f},
                                           DistanceCase{5.75f, 0.75f}, DistanceCase{10.5f, 0.5f},
                                           DistanceCase{19.05f, 0.05f}, DistanceCase{20.0f, 0.0f},
                                           DistanceCase{35.0f, 0.0f}));

TEST_F(AudioSourceTest, PlayingSoundsFollowTheirSourceAndTheListener) {
    source->spatialBlend = 1.0f;
    source->maxDistance = 20.0f;
    source->loop = true;
    go->transform()->SetPosition({0, 0, 5});
    source->Play();
    Frames(1);
    const float near = OnlyVoiceGain();
    go->transform()->SetPosition({0, 0, 15});
    Frames(1);
    // Moving from 5 to 15 uses up 10 of the 19 units between minimum and maximum distance. The
    // minimum is not set in this test, so the sum counts on a default of 1.
    EXPECT_NEAR(OnlyVoiceGain(), near - 10.0f / 19.0f, 1e-5f);
    // The listener turned to face +x hears a source ahead on +x in front of it.
    AudioSystem::Get().SetListener({0, 0, 0}, Quaternion::Euler(0, 90, 0));
    go->transform()->SetPosition({10, 0, 0});
    Frames(1);
    // Facing +x, the listener has world +x as its own +z, so (10, 0, 0) is heard at (0, 0, 10).
    const Vector3 heard = device->voices()[0].params.listenerSpace;
    EXPECT_NEAR(heard.z, 10.0f, 1e-4f);
    EXPECT_NEAR(heard.x, 0.0f, 1e-4f);
    // A listener component wins over the setter each frame.
    GameObject* camera = GameObject::Create("camera");
    camera->AddComponent<AudioListener>();
    camera->transform()->SetPosition({10, 0, 1});
    Frames(1);
    // The new listener is 1 away from the source, at the minimum distance. Heard from the origin,
    // the gain would be 10 / 19.
    EXPECT_NEAR(OnlyVoiceGain(), 1.0f, 1e-5f);
    EXPECT_EQ(AudioSystem::Get().listenerPosition(), Vector3(10, 0, 1));
}

TEST_F(AudioSourceTest, OneShotsOverlapWhilePlayRestarts) {
    auto bang = ToneClip("bang", 0.3f);
    source->PlayOneShot(bang, 0.7f);
    Frames(3);
    source->PlayOneShot(bang, 0.5f);
    EXPECT_EQ(device->voices().size(), 2u);
    source->Play();
    source->Play();
    EXPECT_EQ(device->voices().size(), 3u);  // two one-shots and one clip
    EXPECT_TRUE(source->isPlaying());
    // The one-shots end by themselves after 0.3 s; the clip at 0.5 s.
    Frames(20);
    EXPECT_EQ(device->voices().size(), 1u);
    EXPECT_TRUE(source->isPlaying());
    // With these, 33 frames have passed since `Play`, 0.55 seconds, which is past the clip's 0.5.
    Frames(13);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(device->voices().empty());
    source->PlayOneShot(bang);
    source->Play();
    // `Stop` ends the one-shot as well as the clip.
    source->Stop();
    EXPECT_TRUE(device->voices().empty());
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, TheNullDeviceRecordsWhatPlayedWhere) {
    source->spatialBlend = 1.0f;
    source->maxDistance = 20.0f;
    go->transform()->SetPosition({3, 0, 4});
    Frames(2);
    source->PlayOneShot(ToneClip("kill", 0.2f), 0.5f);
    GameObject* other = GameObject::Create("announcer");
    auto* voice = other->AddComponent<AudioSource>();
    voice->clip = ToneClip("voice/ptb_3", 1.0f);
    voice->Play();
    ASSERT_EQ(device->played().size(), 2u);
    const PlayedSound& first = device->played()[0];
    EXPECT_EQ(first.clip, "kill");
    EXPECT_EQ(first.emitter, "soldier");
    EXPECT_EQ(first.position, Vector3(3, 0, 4));
    // (3, 0, 4) is 5 away from the listener, so the volume of 0.5 is scaled by 15 / 19, giving
    // about 0.395.
    EXPECT_NEAR(first.gain, 0.5f * (20.0f - 5.0f) / 19.0f, 1e-5f);
    EXPECT_NEAR(first.time, 2.0 / 60.0, 1e-6);
    EXPECT_EQ(device->played()[1].clip, "voice/ptb_3");
    EXPECT_EQ(device->played()[1].gain, 1.0f);
    // A reset starts a clean record.
    Engine::Reset();
    EXPECT_TRUE(device->played().empty());
    EXPECT_TRUE(device->voices().empty());
}

TEST_F(AudioSourceTest, LoopingClipsPlayOnUntilLoopIsSwitchedOff) {
    source->loop = true;
    source->Play();
    Frames(45);  // half way through its second cycle
    EXPECT_TRUE(source->isPlaying());
    source->loop = false;
    // It finishes the cycle it is in, a quarter of a second.
    Frames(13);
    // 13 of the remaining 15 frames have passed; the next 3 go beyond the end.
    EXPECT_TRUE(source->isPlaying());
    Frames(3);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, DisabledOrDestroyedSourcesFallSilent) {
    source->loop = true;
    source->Play();
    source->SetEnabled(false);
    // Disabling silences at once, without a frame, and `Play` on a disabled source starts nothing.
    // Destruction is checked after a frame instead.
    EXPECT_TRUE(device->voices().empty());
    source->Play();
    EXPECT_TRUE(device->voices().empty());
    source->SetEnabled(true);
    source->Play();
    Object::Destroy(go);
    Frames(1);
    EXPECT_TRUE(device->voices().empty());
}

TEST_F(AudioSourceTest, VoicesBeyondTheLimitAreDropped) {
    for (int i = 0; i < AudioDevice::kMaxVoices + 6; ++i)
        source->PlayOneShot(source->clip);
    // The six extra requests add no voice. The 40 frames below, about 0.67 seconds, outlast the
    // 0.5 second clip, so the voices end by themselves.
    EXPECT_EQ(static_cast<int>(device->voices().size()), AudioDevice::kMaxVoices);
    Frames(40);
    EXPECT_TRUE(device->voices().empty());
}

TEST(AudioDeviceChoiceTest, KravixAudioNullPicksTheNullDevice) {
    ::setenv("KRAVIX_AUDIO", "null", 1);
    // The variable is set just around this call, so later tests in the same process do not see it.
    auto device = AudioSystem::OpenDevice();
    ::unsetenv("KRAVIX_AUDIO");
    ASSERT_TRUE(device);
    EXPECT_EQ(device->name(), "null");
}

}  // namespace
}  // namespace kravix
