// The start scene, the session object, the loading indicator and the menu button look.
#include <unistd.h>

#include <fstream>

#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Selectable.h"
#include "game/match/scenes/SessionManager.h"
#include "game/match/scenes/UIButton.h"
#include "game/match/scenes/load.h"
#include "game/match/scenes/loading.h"
#include "game/menus/MenuSettings.h"
#include "game/profile/DataSaver.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/MainScene.h"
#include "tests/game/scenes/TrainingFixture.h"

namespace kravix {
namespace {

// Drives the start scene from files on disk to the screen the player ends up on. The tests prepare
// whole, cut or altered files in the fixture's folder, load the scene, run frames and then look at
// the active scene, the panel's texts, the log and the bytes left on disk. Files have to be
// written before the scene loads or before retry is clicked, since that is when they are read.
// Further down, smaller tests cover the session object, the spinner and the button look, and a
// second fixture counts resource reads made after a scene has loaded.
class LoadSceneTest : public TrainingTest {
  protected:
    void SetUp() override {
        TrainingTest::SetUp();
        RegisterGameScenes();
        // No version check leaves the machine.
        SetVersionUrl("");
    }
    void TearDown() override {
        SetDeviceLanguage("");
        TrainingTest::TearDown();
        ClearVersionUrl();
    }
    // Reads through a stream buffer iterator, so whitespace and zero bytes come through unchanged.
    // A file that cannot be opened gives an empty string, the same result as an empty file.
    std::string Raw(const std::string& name) const {
        std::ifstream f(folder / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), {}};
    }
    // The stream is a temporary that closes at the end of the statement, so the bytes are written
    // out before the caller's next line.
    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(folder / name, std::ios::binary | std::ios::trunc) << bytes;
    }
    // Gives null when the scene has no "background" object or that object has no load component,
    // so callers assert on it before use.
    static load* Starter() {
        GameObject* back = GameObject::Find("background");
        return back ? back->GetComponent<load>() : nullptr;
    }
};

TEST_F(LoadSceneTest, TheStartSceneReadsTheProfileAndGoesOnToTheMainMenu) {
    SceneManager::LoadScene(kStartScene);
    Frames(3, kFrame);
    ASSERT_NE(SessionManager::singleton(), nullptr);
    // A scene change takes some frames. The loop stops as soon as the menu is active and gives up
    // after 20 frames, so a start that hangs ends in a failed check and not in an endless test.
    // The later waits work the same way.
    for (int i = 0; i < 20 && SceneManager::GetActiveScene().name != kMainScene; ++i)
        Frames(1, kFrame);
    EXPECT_EQ(SceneManager::GetActiveScene().name, kMainScene);
    // This test writes no file itself, so the profile found here was created during the start.
    EXPECT_TRUE(std::filesystem::exists(folder / "data.kravix"));
    // The session object came along.
    EXPECT_NE(SessionManager::singleton(), nullptr);

    // The menu's training button leads to the training ground, whose exit goes to the inventory.
    GameObject* training = GameObject::Find("polygon");
    ASSERT_NE(training, nullptr);
    // The handlers are invoked directly; the test follows where the button leads, not whether a
    // touch hits it.
    training->GetComponent<Button>()->onClick.Invoke();
    for (int i = 0; i < 20 && SceneManager::GetActiveScene().name != kTrainingScene; ++i)
        Frames(1, kFrame);
    EXPECT_EQ(SceneManager::GetActiveScene().name, kTrainingScene);
    Run(0.5f);
    EXPECT_NE(GameObject::Find("InputHandler"), nullptr);
    EXPECT_TRUE(std::filesystem::exists(folder / "settings.kravix"));
    GameObject* exit = GameObject::Find("exit");
    ASSERT_NE(exit, nullptr);
    exit->GetComponent<Button>()->onClick.Invoke();
    for (int i = 0; i < 20 && SceneManager::GetActiveScene().name != kScladScene; ++i)
        Frames(1, kFrame);
    EXPECT_EQ(SceneManager::GetActiveScene().name, kScladScene);
}

TEST_F(LoadSceneTest, ADamagedProfileStopsOnTheErrorPanelAndKeepsTheFile) {
    {
        // The inner block closes the stream, so the garbage is on disk before the scene reads it.
        std::ofstream f(folder / "data.kravix", std::ios::binary);
        f << "not a profile at all, just some bytes of garbage";
    }
    Log::Capture cap;
    SceneManager::LoadScene(kStartScene);
    Run(0.5f);
    EXPECT_EQ(SceneManager::GetActiveScene().name, kStartScene);
    GameObject* panel = GameObject::Find("errorPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->activeSelf());
    std::ifstream f(folder / "data.kravix", std::ios::binary);
    std::string kept((std::istreambuf_iterator<char>(f)), {});
    // The bytes must be the same as before: stopping on the panel may not rewrite or replace the
    // player's damaged file.
    EXPECT_EQ(kept, "not a profile at all, just some bytes of garbage");
}

// The panel names each damaged file and why; trying again with the file whole goes on.
TEST_F(LoadSceneTest, ThePanelNamesTheDamagedFilesAndTryingAgainGoesOn) {
    // The language is chosen before the scene loads because the texts below are compared in
    // Russian.
    SetDeviceLanguage("ru");
    ASSERT_TRUE(DataSaver().Load());
    gameData::ResetToInitial();
    const std::string good = Raw("set2.kravix");
    // Losing the last three bytes makes the file shorter than its contents call for. If the good
    // file had 100 bytes, the log line expected below would say 97.
    Write("set2.kravix", good.substr(0, good.size() - 3));
    // An empty file is the extreme case of a cut one, and the panel gives the same reason for
    // both.
    Write("data.kravix", "");

    // The capture has to exist before the load, or the messages logged while reading would be
    // missed.
    Log::Capture cap;
    SceneManager::LoadScene(kStartScene);
    Run(0.3f);
    load* starter = Starter();
    ASSERT_NE(starter, nullptr);
    EXPECT_TRUE(starter->failed());
    EXPECT_TRUE(GameObject::Find("errorPanel")->activeSelf());
    const std::string details = starter->errorText->text();
    EXPECT_NE(details.find("data.kravix — файл обрезан"), std::string::npos) << details;
    EXPECT_NE(details.find("set2.kravix — файл обрезан"), std::string::npos) << details;
    // The exact byte count goes to the log, while the panel tells the player just the file and the
    // reason.
    EXPECT_TRUE(
        cap.Contains("set2.kravix: truncated (" + std::to_string(good.size() - 3) + " bytes)"));
    EXPECT_TRUE(starter->resetBut->gameObject()->activeSelf());

    // Still damaged: the panel stays, nothing changes.
    starter->retryBut->onClick.Invoke();
    Run(0.2f);
    EXPECT_EQ(SceneManager::GetActiveScene().name, kStartScene);
    EXPECT_EQ(Raw("data.kravix"), "");

    // The two files are mended in different ways: one gets its good bytes back, the other is
    // removed. A missing profile counts as a fresh start and not as damage, so the retry can go
    // on.
    Write("set2.kravix", good);
    std::filesystem::remove(folder / "data.kravix");
    // The starter pointer is still good here because the start scene has stayed loaded. After the
    // move to the menu it is not used again.
    starter->retryBut->onClick.Invoke();
    for (int i = 0; i < 20 && SceneManager::GetActiveScene().name != kMainScene; ++i)
        Frames(1, kFrame);
    EXPECT_EQ(SceneManager::GetActiveScene().name, kMainScene);
}

// The reset keeps each damaged file byte for byte as a dated copy, says so, and then goes on.
TEST_F(LoadSceneTest, ResettingKeepsDatedCopiesAndTellsThePlayer) {
    SetDeviceLanguage("en");
    ASSERT_TRUE(DataSaver().Load());
    gameData::ResetToInitial();
    std::string bad = Raw("set3.kravix");
    // Flipping the lowest bit of byte 5 keeps the length, so the file is not reported as cut but
    // as the wrong record. A byte of 0x10, for example, would become 0x11.
    bad[5] = static_cast<char>(bad[5] ^ 1);
    Write("set3.kravix", bad);
    // An undamaged file, remembered to show that the reset leaves it alone.
    const std::string set1 = Raw("set1.kravix");

    SceneManager::LoadScene(kStartScene);
    Run(0.3f);
    load* starter = Starter();
    // The null check comes first in the condition, so a missing starter fails the assertion
    // instead of crashing.
    ASSERT_TRUE(starter && starter->failed());
    EXPECT_EQ(starter->errorTitle->text(), "Error loading data");
    EXPECT_NE(starter->errorText->text().find("set3.kravix — not the expected record"),
              std::string::npos);
    starter->resetBut->onClick.Invoke();
    Run(0.1f);
    // The reset does not move on by itself: the player gets to read where the copy went and
    // continues with the button.
    EXPECT_EQ(SceneManager::GetActiveScene().name, kStartScene);
    const std::string told = starter->errorText->text();
    EXPECT_NE(told.find("Reset: set3.kravix."), std::string::npos) << told;
    EXPECT_NE(told.find(folder.string()), std::string::npos) << told;
    std::string copy;
    // The date in the copy's name is not known here, so the folder is searched by prefix. The dot
    // at the end of the prefix leaves out set3.kravix itself.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().starts_with("set3.kravix."))
            copy = entry.path().filename();
    ASSERT_FALSE(copy.empty());
    EXPECT_NE(told.find(copy), std::string::npos) << told;
    // The copy holds the altered byte too: it is the damaged file as it was, not a repaired one.
    EXPECT_EQ(Raw(copy), bad);
    EXPECT_EQ(Raw("set1.kravix"), set1);
    // With nothing left to reset the button goes away, and the retry button takes the label
    // "Continue" and leads on to the menu.
    EXPECT_FALSE(starter->resetBut->gameObject()->activeSelf());
    EXPECT_EQ(starter->retryBut->gameObject()->GetComponentInChildren<Text>()->text(), "Continue");

    starter->retryBut->onClick.Invoke();
    for (int i = 0; i < 20 && SceneManager::GetActiveScene().name != kMainScene; ++i)
        Frames(1, kFrame);
    EXPECT_EQ(SceneManager::GetActiveScene().name, kMainScene);
}

// Damaged settings alone do not stop the start: the game goes on with the defaults.
TEST_F(LoadSceneTest, DamagedSettingsAloneDoNotStopTheStart) {
    ASSERT_TRUE(DataSaver().Load());
    gameData::ResetToInitial();
    // The eight bytes written here are the "8 bytes" in the expected log line.
    Write("settings.kravix", "damaged!");
    Log::Capture cap;
    SceneManager::LoadScene(kStartScene);
    for (int i = 0; i < 20 && SceneManager::GetActiveScene().name != kMainScene; ++i)
        Frames(1, kFrame);
    EXPECT_EQ(SceneManager::GetActiveScene().name, kMainScene);
    EXPECT_TRUE(
        cap.Contains("settings.kravix: truncated (8 bytes); the default settings are used"));
    // Kept as it was until the first settings save moves it aside.
    EXPECT_EQ(Raw("settings.kravix"), "damaged!");
}

TEST_F(LoadSceneTest, ASecondSessionObjectDestroysItself) {
    // Both objects exist before a frame runs. The one created first becomes the singleton, and the
    // other takes its whole game object with it, so the test looks it up by name and does not
    // touch the second pointer again.
    auto* first = GameObject::Create("first")->AddComponent<SessionManager>();
    auto* second = GameObject::Create("second")->AddComponent<SessionManager>();
    Frames(1, kFrame);
    EXPECT_EQ(SessionManager::singleton(), first);
    EXPECT_EQ(GameObject::Find("second"), nullptr);
    (void)second;
}

TEST_F(LoadSceneTest, TheIndicatorSpinsBothWaysAndButtonsShowTheirPress) {
    auto* spin = GameObject::Create("loading")->AddComponent<loading>();
    spin->load1 = GameObject::Create("a")->transform();
    spin->load2 = GameObject::Create("b")->transform();
    // 25 frames of 0.02 s make half a second. A turn of 30 degrees in that time is 60 degrees a
    // second; the other part turns by -30, which reads as 330 on a 0 to 360 scale.
    Frames(25, 0.02f);
    EXPECT_NEAR(spin->load1->localEulerAngles().z, 30.0f, 0.1f);
    EXPECT_NEAR(spin->load2->localEulerAngles().z, 330.0f, 0.1f);

    GameObject* go = GameObject::Create("button");
    auto* b = go->AddComponent<UIButton>();
    b->butText = GameObject::Create("label", go->transform())->AddComponent<Text>();
    // Sprite 0 is shown while pressed and sprite 1 after release. The two colours just make them
    // different objects to compare.
    b->iconSprite = {Sprite::Solid(Color32(255, 0, 0, 255)),
                     Sprite::Solid(Color32(0, 0, 255, 255))};
    b->butIcon = GameObject::Create("icon", go->transform())->AddComponent<Image>();
    PointerEventData e;
    b->OnPointerDown(e);
    EXPECT_EQ(b->butIcon->sprite, b->iconSprite[0]);
    // Turned into Color32, the colours are compared in whole 8-bit steps and not as floats.
    EXPECT_EQ(Color32(b->butText->color), Color32(255, 255, 255, 255));
    b->OnPointerUp(e);
    EXPECT_EQ(b->butIcon->sprite, b->iconSprite[1]);
    EXPECT_EQ(Color32(b->butText->color), Color32(189, 189, 189, 255));
    // Without its parts it does nothing.
    auto* bare = GameObject::Create("bare")->AddComponent<UIButton>();
    // There is nothing to compare here; the test passes if the calls return with the label, icon
    // and sprites unset.
    bare->OnPointerDown(e);
    bare->OnPointerUp(e);
}

// Everything the ground plays (shots, reloads, every slot's item, their sounds and effects) is
// read while it loads: after its first frame, nothing comes from disk.
class LateLoadTest : public TrainingTest {
  protected:
    // The training scene is registered again after the game's own scenes, this time with a builder
    // that keeps the result in g. Without that the test would have no controls or soldier to work
    // with.
    void SetUp() override {
        TrainingTest::SetUp();
        RegisterGameScenes();
        SceneManager::RegisterScene(std::string(kTrainingScene),
                                    [this](Scene&) { g = BuildTrainingGround(); });
    }
};

TEST_F(LateLoadTest, TheTrainingGroundReadsNothingAfterItsFirstFrameForEveryClass) {
    for (int32_t cls = 1; cls <= 4; ++cls) {
        // The class is set before the load, since the ground is built during it.
        gameData::gameClass = cls;
        SceneManager::LoadScene(kTrainingScene);
        // Waits for both the end of the load and a soldier, for at most 10 frames.
        for (int i = 0; i < 10 && (SceneManager::isLoading() || !g.soldier); ++i)
            Frames(1, kFrame);
        ASSERT_TRUE(g.soldier) << "class " << cls;
        // Reads made during the ground's first frame are allowed, so the counter is taken after
        // it.
        Frames(1, kFrame);
        const long before = Resources::loadsAfterLoadEnd();
        // Each slot gets 2.8 seconds of play: 0.3 to draw, 1.0 of held fire and 1.5 to reload. An
        // item or effect loaded on first use would raise the counter in that time.
        for (size_t slot = 0; slot < g.controls.switches.size(); ++slot) {
            g.controls.switches[slot]->Click();
            Run(0.3f);
            g.controls.fire->Press();
            Run(1.0f);
            g.controls.fire->Release();
            g.controls.reload->Click();
            Run(1.5f);
        }
        EXPECT_EQ(Resources::loadsAfterLoadEnd(), before) << "class " << cls;
    }
}

TEST_F(LateLoadTest, AReadAfterTheLoadEndedIsCounted) {
    SceneManager::LoadScene(kTrainingScene);
    Frames(3, kFrame);
    // Shows that the counter does count. If it stood still, the test above would pass whatever was
    // read.
    const long before = Resources::loadsAfterLoadEnd();
    ASSERT_TRUE(Resources::Load<TextAsset>("pools/objectPool"));
    EXPECT_EQ(Resources::loadsAfterLoadEnd(), before + 1);
    // Once cached, it costs no read.
    Resources::Load<TextAsset>("pools/objectPool");
    EXPECT_EQ(Resources::loadsAfterLoadEnd(), before + 1);
}

}  // namespace
}  // namespace kravix
