// The soldier's sounds: the step rule by clip weight, the sound set file, and steps raised by the
// walk animation itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/BodyBuilder.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/math/Random.h"
#include "game/character/looks/Footsteps.h"
#include "tests/engine/core/CoreFixture.h"

namespace kravix {
namespace {

// Every path the sound set names, as a short silent clip of that name.
void RegisterClips(const AudioHelper& set) {
    auto add = [](const SoundRef& s) {
        // A set may hold empty entries, such as bomb event 3, and these have no path to register
        // under.
        if (s.empty()) return;
        auto clip = std::make_shared<AudioClip>();
        clip->name = s.path();
        clip->samples.assign(4410, 0);
        // Registered under the very path the set names, so that playing a sound needs no generated
        // audio files.
        Resources::Register<AudioClip>(s.path(), clip);
    };
    // The lists are visited through pointers, which avoids copying them. The grenade and kill
    // sounds are single references, not lists, and are added afterwards.
    for (const auto* list : {&set.step, &set.crouch, &set.landing, &set.jump, &set.slide,
                             &set.select, &set.bomb, &set.death, &set.deathFemale, &set.damageHit})
        for (const SoundRef& s : *list)
            add(s);
    add(set.selectGrenade);
    add(set.kill);
}

// Lets a row of the test table name the step method it wants; Step below turns the value into the
// call.
enum class Gait { Walk, Crouch, Run };

void Step(Footsteps& f, Gait gait, float weight) {
    switch (gait) {
        case Gait::Walk:
            f.Step(weight);
            break;
        case Gait::Crouch:
            f.StepCrouch(weight);
            break;
        case Gait::Run:
            f.StepFast(weight);
            break;
    }
}

// Plays sounds into a null device, which logs each one, so tests can check clip names, gains and
// live voices without audio hardware.
class FootstepsTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        // The audio system takes ownership of the device, so the plain pointer used by the tests
        // is fetched back from it and must not be deleted.
        AudioSystem::Get().UseDevice(std::make_unique<NullAudioDevice>());
        device = AudioSystem::Get().nullDevice();
        ASSERT_TRUE(device);
        // The loader has to be registered before the Load below, which relies on it to turn the
        // file into an AudioHelper.
        RegisterAudioHelperLoader();
        auto set = Resources::Load<AudioHelper>(kPlayerSoundsPath);
        ASSERT_TRUE(set);
        RegisterClips(*set);
        body = GameObject::Create("body");
        steps = body->AddComponent<Footsteps>();
        GameObject* holder = GameObject::Create("audio holder", body->transform());
        source = holder->AddComponent<AudioSource>();
        steps->Init(*source);
        // Listener and body are both at the origin, so distance takes nothing off the gains that
        // the tests compare.
        AudioSystem::Get().SetListener(Vector3::zero(), Quaternion::identity());
        // Every test then starts with an empty log, whatever the setup did.
        device->ClearLog();
    }
    // Clip names played since the log was last cleared.
    std::vector<std::string> Played() const {
        std::vector<std::string> names;
        for (const PlayedSound& p : device->played())
            names.push_back(p.clip);
        return names;
    }

    NullAudioDevice* device = nullptr;
    GameObject* body = nullptr;
    Footsteps* steps = nullptr;
    AudioSource* source = nullptr;
};

// Nothing but Init has touched the source, so these values are the ones Init gives it.
TEST_F(FootstepsTest, TheBodySourceIsASoldierSource) {
    EXPECT_EQ(steps->audioSource.get(), source);
    EXPECT_FLOAT_EQ(source->spatialBlend, 1.0f);
    EXPECT_FLOAT_EQ(source->maxDistance, 20.0f);
    ASSERT_TRUE(source->outputAudioMixerGroup);
    EXPECT_EQ(source->outputAudioMixerGroup->name(), "Master");
}

TEST_F(FootstepsTest, StepsNeedTheirClipBlendedAboveTheThreshold) {
    struct Case {
        const char* label;
        Gait gait;
        float weight;
        const char* prefix;  // empty: silence
        float gain;
    };
    // The thresholds are strict: walk and crouch need more than 0.3 and a run more than 0.5, so a
    // weight exactly on the limit is silent. A run uses the same clips as a walk but at gain 0.7
    // instead of 0.5.
    const Case cases[] = {
        {"walk at 0.3", Gait::Walk, 0.3f, "", 0},
        {"walk at 0.31", Gait::Walk, 0.31f, "sounds/player/step_", 0.5f},
        {"walk at full weight", Gait::Walk, 1.0f, "sounds/player/step_", 0.5f},
        {"crouch at 0.3", Gait::Crouch, 0.3f, "", 0},
        {"crouch at 0.31", Gait::Crouch, 0.31f, "sounds/player/crouch_", 0.5f},
        {"run at 0.5", Gait::Run, 0.5f, "", 0},
        {"run at 0.4", Gait::Run, 0.4f, "", 0},
        {"run at 0.51", Gait::Run, 0.51f, "sounds/player/step_", 0.7f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Without this the count of one below would include the steps of earlier rows.
        device->ClearLog();
        Step(*steps, c.gait, c.weight);
        const std::string prefix = c.prefix;
        if (prefix.empty()) {
            EXPECT_TRUE(device->played().empty());
            continue;
        }
        ASSERT_EQ(device->played().size(), 1u);
        // The rfind call with position 0 tests whether the name starts with the prefix. The number
        // after it is left open, as any clip of the list may be chosen.
        EXPECT_EQ(device->played()[0].clip.rfind(prefix, 0), 0u) << device->played()[0].clip;
        EXPECT_NEAR(device->played()[0].gain, c.gain, 1e-5f);
    }
}

TEST_F(FootstepsTest, EachEventPlaysItsSoundsWithoutCuttingOthersOff) {
    struct Case {
        const char* label;
        std::function<void()> play;
        std::set<std::string> from;
        float gain;
    };
    const Case cases[] = {
        {"landing",
         [&] { steps->Landing(); },
         {"sounds/player/landing_0", "sounds/player/landing_1"},
         0.5f},
        {"jump", [&] { steps->Jump(); }, {"sounds/player/jump_0", "sounds/player/jump_1"}, 1},
        {"slide", [&] { steps->Slide(); }, {"sounds/player/slide_in"}, 1},
        {"slide out", [&] { steps->SlideOut(); }, {"sounds/player/slide_out"}, 1},
        {"select",
         [&] { steps->Select(); },
         {"sounds/player/select_0", "sounds/player/select_1"},
         1},
        {"grenade", [&] { steps->SelectGrenade(); }, {"sounds/player/select_grenade"}, 1},
        {"bomb planted", [&] { steps->Bomb(2); }, {"sounds/player/bomb_2"}, 1},
        {"bomb cancelled", [&] { steps->Bomb(4); }, {"sounds/player/bomb_4"}, 1},
        {"male death",
         [&] { steps->Death(false); },
         {"sounds/player/death_0", "sounds/player/death_1", "sounds/player/death_2"},
         1},
        {"female death",
         [&] { steps->Death(true); },
         {"sounds/player/death_female_0", "sounds/player/death_female_1",
          "sounds/player/death_female_2"},
         1},
        {"pain",
         [&] { steps->Damage(); },
         {"sounds/player/pain_0", "sounds/player/pain_1", "sounds/player/pain_2"},
         1},
        {"kill", [&] { steps->Kill(); }, {"sounds/player/kill"}, 1},
    };
    // A fixed seed makes the choices the same on every run, so the test cannot fail now and then
    // by chance.
    Random::InitState(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::set<std::string> heard;
        // Forty draws make a missed clip very unlikely: with three clips the chance is below 3 *
        // (2/3)^40, less than one in a million.
        for (int i = 0; i < 40; ++i) {
            // The device holds 64 voices at most.
            steps->StopAudio();
            device->ClearLog();
            c.play();
            // Fatal, because the next line reads the first entry of the log.
            ASSERT_EQ(device->played().size(), 1u);
            heard.insert(device->played()[0].clip);
            EXPECT_NEAR(device->played()[0].gain, c.gain, 1e-5f);
        }
        // Comparing whole sets checks both ways: each listed clip was heard, and no clip from
        // another list was.
        EXPECT_EQ(heard, c.from) << "a uniform choice reaches every clip";
    }
    // Unlike in the loop, nothing stops the first sound before the second starts, so both voices
    // must be alive together.
    steps->Jump();
    steps->Landing();
    EXPECT_GE(device->voices().size(), 2u) << "one-shots overlap";
    steps->StopAudio();
    EXPECT_TRUE(device->voices().empty());
}

TEST_F(FootstepsTest, BombEventsWithoutASoundAreSilent) {
    // Event 3 is inside the list but has no sound, -1 and 5 lie just outside its five entries, and
    // 99 is far outside. The log is not cleared between them, so a single sound would fail the
    // later checks too.
    for (int c : {3, -1, 5, 99}) {
        steps->Bomb(c);
        EXPECT_TRUE(device->played().empty()) << c;
    }
}

TEST_F(FootstepsTest, ClipsPlayedForTheSoldierGoOutOnTheBodySource) {
    auto fire = std::make_shared<AudioClip>();
    fire->name = "fire";
    fire->samples.assign(100, 0);
    steps->PlayAudio(fire);
    // A null clip must be ignored: the log holds the one real clip and nothing else.
    steps->PlayAudio(nullptr);
    EXPECT_EQ(Played(), std::vector<std::string>{"fire"});
}

TEST_F(FootstepsTest, WithoutASourceNothingPlaysAndNothingBreaks) {
    // Init is left out on purpose, so this body has no source. The calls cover the weighted, plain
    // and stopping paths.
    auto* bare = GameObject::Create("other body")->AddComponent<Footsteps>();
    bare->Step(1.0f);
    bare->Jump();
    bare->Death(true);
    bare->StopAudio();
    EXPECT_TRUE(device->played().empty());
}

TEST_F(FootstepsTest, TheWalkAnimationRaisesStepsAndIdleDoesNot) {
    GameObject* soldier = BuildSoldierBody({}, nullptr);
    ASSERT_TRUE(soldier);
    auto* feet = soldier->AddComponent<Footsteps>();
    auto* holder = GameObject::Create("audio holder", soldier->transform());
    // The built soldier is a separate object from the fixture's body, so it needs a source of its
    // own; both report to the same device.
    feet->Init(*holder->AddComponent<AudioSource>());
    auto* anim = soldier->GetComponent<Animator>();
    anim->SetFloat("vertical", 0.0f);
    // The animator is ticked by hand for two seconds at 60 steps a second, with no call to a step
    // method, so whatever is heard was raised by the clips.
    for (int i = 0; i < 120; ++i)
        anim->Tick(1.0f / 60.0f);
    EXPECT_TRUE(device->played().empty()) << "standing still makes no steps";
    anim->SetFloat("vertical", 1.0f);
    for (int i = 0; i < 120; ++i)
        anim->Tick(1.0f / 60.0f);
    // The log was still empty after the idle part, so everything counted here comes from walking.
    ASSERT_GE(device->played().size(), 2u) << "two seconds of walking";
    for (const PlayedSound& p : device->played())
        EXPECT_EQ(p.clip.rfind("sounds/player/step_", 0), 0u) << p.clip;
}

// Looks only at the sound set's data and files, so it does without the null device, the body and
// the source.
class SoundSetTest : public CoreTest {};

TEST_F(SoundSetTest, ThePlayerSoundsFileHoldsEveryList) {
    RegisterAudioHelperLoader();
    auto set = Resources::Load<AudioHelper>(kPlayerSoundsPath);
    ASSERT_TRUE(set);
    EXPECT_EQ(set->step.size(), 4u);
    EXPECT_EQ(set->crouch.size(), 4u);
    EXPECT_EQ(set->slide.size(), 2u);
    // Fatal on a wrong size, because the checks below index the list up to 4.
    ASSERT_EQ(set->bomb.size(), 5u);
    EXPECT_TRUE(set->bomb[3].empty()) << "no bomb event 3";
    // Event 3 is left out because its entry is empty. The others keep their event number in the
    // file name, so the list position and the name must agree.
    for (int i : {0, 1, 2, 4})
        EXPECT_EQ(set->bomb[i].path(), "sounds/player/bomb_" + std::to_string(i));
    EXPECT_EQ(set->kill.path(), "sounds/player/kill");
    EXPECT_EQ(set->selectGrenade.path(), "sounds/player/select_grenade");
}

TEST_F(SoundSetTest, TheGeneratedSoundsExistForEveryPath) {
    RegisterAudioHelperLoader();
    auto set = Resources::Load<AudioHelper>(kPlayerSoundsPath);
    ASSERT_TRUE(set);
    const auto folder = AudioClip::GeneratedRoot() / "sounds" / "player";
    // The audio files are made by a build step that may not have run, so their absence skips the
    // test instead of failing it.
    if (!std::filesystem::is_directory(folder))
        GTEST_SKIP() << "sounds not generated in this build";
    // These pointers lead into the loaded set, which stays alive in the local variable until the
    // end of the test. Empty entries are left out below, since they have no clip to find.
    std::vector<const SoundRef*> all{&set->selectGrenade, &set->kill};
    for (const auto* list :
         {&set->step, &set->crouch, &set->landing, &set->jump, &set->slide, &set->select,
          &set->bomb, &set->death, &set->deathFemale, &set->damageHit})
        for (const SoundRef& s : *list)
            if (!s.empty()) all.push_back(&s);
    for (const SoundRef* s : all)
        EXPECT_TRUE(s->clip()) << s->path();
}

TEST_F(SoundSetTest, BadSoundSetsAreRefusedWithTheirReason) {
    struct Case {
        const char* label;
        const char* edit;  // JSON merged over a good set
        const char* reason;
    };
    // Each row breaks one key of an otherwise good set, and the last column is the word the error
    // must contain, here the name of that key.
    const Case cases[] = {
        {"missing list", R"({"step": null})", "step"},
        {"empty list", R"({"jump": []})", "jump"},
        {"not a path", R"({"death": [3]})", "death"},
        {"empty path", R"({"select": [""]})", "select"},
        {"three slide sounds", R"({"slide": ["a", "b", "c"]})", "slide"},
        {"no kill sound", R"({"kill": ""})", "kill"},
    };
    std::string readError;
    auto good = ReadDataObject(kPlayerSoundsPath, readError);
    ASSERT_TRUE(good) << readError;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Every row edits a fresh copy, so the damage done by one cannot cause the refusal
        // expected from the next.
        DataJson doc = *good;
        const DataJson edit = DataJson::parse(c.edit);
        for (const auto& [key, value] : edit.items()) {
            // A null in the edit means that the key is removed, so {"step": null} tests a missing
            // list and not a null one. Any other value replaces the whole entry.
            if (value.is_null())
                doc.erase(key);
            else
                doc[key] = value;
        }
        std::string error;
        EXPECT_FALSE(AudioHelper::Parse(doc, "sounds/bad", error));
        // The message has to name both the key at fault and the set it came from, so that a bad
        // data file can be found from the log alone.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_NE(error.find("sounds/bad"), std::string::npos) << error;
    }
    std::string error;
    // The unedited set must still parse under another name, which shows that the refusals above
    // came from the edits.
    EXPECT_TRUE(AudioHelper::Parse(*good, "sounds/good", error)) << error;
}

}  // namespace
}  // namespace kravix
