#pragma once
// The menu scenes headless, with a profile read from a folder of the test's own, no version
// check leaving the machine and links recorded instead of opened.
#include <string_view>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "game/menus/MenuSettings.h"
#include "game/profile/DataSaver.h"
#include "game/scenes/GameScenes.h"
#include "services/device/UrlOpener.h"
#include "tests/game/scenes/TrainingFixture.h"

namespace kravix {

class MenuTest : public TrainingTest {
  protected:
    void SetUp() override {
        TrainingTest::SetUp();
        UiSystem::Install();
        Input::Reset();
        SetDeviceLanguage("ru");
        RegisterGameScenes();
        SetVersionUrl("");
        SetUrlRecording(true);
        ClearRecordedUrls();
    }
    void TearDown() override {
        TrainingTest::TearDown();
        ClearVersionUrl();
        SetUrlRecording(false);
        ClearRecordedUrls();
        SetDeviceLanguage("");
        InterfaceLanguage::local = -1;
    }

    // Reads the profile as the start scene does (again when `again`); changes made to gameData
    // after it stay for the scene.
    void LoadProfile(bool again = false) {
        if (profileRead && !again) return;
        gameData::ResetToInitial();
        ASSERT_TRUE(DataSaver().Load());
        profileRead = true;
    }
    // Opens `scene` with the profile read and the interface language `local`.
    void Open(std::string_view scene, int32_t local = 0) {
        LoadProfile();
        gameData::local = local;
        SceneManager::LoadScene(scene);
        Frames(2, kFrame);
        ASSERT_EQ(SceneManager::GetActiveScene().name, scene);
    }
    // Runs frames until `scene` is the active one (at most a second).
    static bool Reach(std::string_view scene) {
        for (int i = 0; i < 50 && SceneManager::GetActiveScene().name != scene; ++i)
            Frames(1, kFrame);
        return SceneManager::GetActiveScene().name == scene;
    }
    static Button* ButtonNamed(std::string_view name) {
        GameObject* go = GameObject::Find(name);
        return go ? go->GetComponent<Button>() : nullptr;
    }
    static void Click(std::string_view name) {
        Button* b = ButtonNamed(name);
        ASSERT_NE(b, nullptr) << name;
        ASSERT_TRUE(b->IsInteractable()) << name;
        b->onClick.Invoke();
    }
    bool profileRead = false;
    static void PressBack() {
        Input::InjectKey(KeyCode::Escape, true);
        Frames(1, kFrame);
        Input::InjectKey(KeyCode::Escape, false);
        Frames(1, kFrame);
    }
};

}  // namespace kravix
