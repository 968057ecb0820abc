// The start scene, the session object, the loading indicator and the menu button look.
#include <unistd.h>

#include <fstream>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Selectable.h"
#include "game/match/scenes/SessionManager.h"
#include "game/match/scenes/UIButton.h"
#include "game/match/scenes/load.h"
#include "game/match/scenes/loading.h"
#include "game/menus/MenuSettings.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/MainScene.h"
#include "tests/game/scenes/TrainingFixture.h"

namespace kravix {
namespace {

class LoadSceneTest : public TrainingTest {
  protected:
    void SetUp() override {
        TrainingTest::SetUp();
        RegisterGameScenes();
        // No version check leaves the machine.
        SetVersionUrl("");
    }
    void TearDown() override {
        TrainingTest::TearDown();
        ClearVersionUrl();
    }
};

TEST_F(LoadSceneTest, TheStartSceneReadsTheProfileAndGoesOnToTheMainMenu) {
    SceneManager::LoadScene(kStartScene);
    Frames(3, kFrame);
    ASSERT_NE(SessionManager::singleton(), nullptr);
    for (int i = 0; i < 20 && SceneManager::GetActiveScene().name != kMainScene; ++i)
        Frames(1, kFrame);
    EXPECT_EQ(SceneManager::GetActiveScene().name, kMainScene);
    EXPECT_TRUE(std::filesystem::exists(folder / "data.kravix"));
    // The session object came along.
    EXPECT_NE(SessionManager::singleton(), nullptr);

    // The menu's training button leads to the training ground, whose exit comes back.
    GameObject* training = GameObject::Find("polygon");
    ASSERT_NE(training, nullptr);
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
    for (int i = 0; i < 20 && SceneManager::GetActiveScene().name != kMainScene; ++i)
        Frames(1, kFrame);
    EXPECT_EQ(SceneManager::GetActiveScene().name, kMainScene);
}

TEST_F(LoadSceneTest, ADamagedProfileStopsOnTheErrorPanelAndKeepsTheFile) {
    {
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
    EXPECT_EQ(kept, "not a profile at all, just some bytes of garbage");
}

TEST_F(LoadSceneTest, ASecondSessionObjectDestroysItself) {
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
    Frames(25, 0.02f);
    EXPECT_NEAR(spin->load1->localEulerAngles().z, 30.0f, 0.1f);
    EXPECT_NEAR(spin->load2->localEulerAngles().z, 330.0f, 0.1f);

    GameObject* go = GameObject::Create("button");
    auto* b = go->AddComponent<UIButton>();
    b->butText = GameObject::Create("label", go->transform())->AddComponent<Text>();
    b->iconSprite = {Sprite::Solid(Color32(255, 0, 0, 255)),
                     Sprite::Solid(Color32(0, 0, 255, 255))};
    b->butIcon = GameObject::Create("icon", go->transform())->AddComponent<Image>();
    PointerEventData e;
    b->OnPointerDown(e);
    EXPECT_EQ(b->butIcon->sprite, b->iconSprite[0]);
    EXPECT_EQ(Color32(b->butText->color), Color32(255, 255, 255, 255));
    b->OnPointerUp(e);
    EXPECT_EQ(b->butIcon->sprite, b->iconSprite[1]);
    EXPECT_EQ(Color32(b->butText->color), Color32(189, 189, 189, 255));
    // Without its parts it does nothing.
    auto* bare = GameObject::Create("bare")->AddComponent<UIButton>();
    bare->OnPointerDown(e);
    bare->OnPointerUp(e);
}

}  // namespace
}  // namespace kravix
