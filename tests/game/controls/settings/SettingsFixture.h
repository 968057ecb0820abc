/*
 * Gives each settings test its own files and records, so that nothing a test changes reaches the
 * next one. SetUp prepares the global state and the records, Build puts the screen on top of them,
 * and the file helpers let a test read or replace the raw bytes behind the component's back. A
 * test can write a file or edit a record between SetUp and Build to choose what the screen starts
 * from.
 */
#pragma once
// A UI on a 1920 x 1080 screen, a fresh persistent data folder, the engine's quality settings at
// their defaults, and the shared records the settings screen works on.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/render/QualitySettings.h"
#include "game/controls/layout/UISettings.h"
#include "game/controls/settings/SettingsScreen.h"
#include "game/controls/settings/Settinhs.h"
#include "game/profile/DataFile.h"
#include "game/profile/gameData.h"
#include "services/device/Device.h"
#include "tests/engine/ui/UiFixture.h"

namespace kravix {

class SettingsTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        std::string templ =
            (std::filesystem::temp_directory_path() / "kravix-settings-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so it needs a writable buffer, and templ holds the
        // real folder name only afterwards.
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        dir = templ;
        SetPersistentDataPath(dir);
        gameData::k = std::string(kDefaultSaveKey);
        QualitySettings::Reset();
        // A copy, because Shared() hands out the same object on each call and edits to it would
        // outlast the test.
        layout = std::make_shared<UISettings>(*UISettings::Shared());
        camera = std::make_shared<CamerValues>();
        // Four different values, so a mix-up between two camera fields shows in the tests.
        camera->rotate_speed = 0.25f;
        camera->aim_rotate_speed = 0.18f;
        camera->aim_rotate_speed_sniper = 0.08f;
        camera->turnSmooth = 0.05f;
        mixer = AudioMixer::Load("sounds/mixer");
        ASSERT_NE(mixer, nullptr);
    }
    void TearDown() override {
        UiTest::TearDown();
        QualitySettings::Reset();
        // The path is cleared before the folder is deleted, so it does not go on naming a removed
        // folder.
        SetPersistentDataPath({});
        std::filesystem::remove_all(dir);
    }

    // The screen under the test canvas; its creation step runs in the next frame.
    Settinhs* Build() {
        Settinhs* st = BuildSettingsScreen(root, {layout, camera, mixer});
        Frames(1);
        return st;
    }

    std::filesystem::path SettingsPath() const { return dir / "settings.kravix"; }
    // Returns an empty string when the file does not exist.
    std::string RawFile() const {
        std::ifstream in(SettingsPath(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The temporary stream closes at the end of the statement, so the bytes are in the file when
    // this returns.
    void WriteRaw(std::string_view bytes) const {
        std::ofstream(SettingsPath(), std::ios::binary | std::ios::trunc) << bytes;
    }
    float Volume() const {
        float db = 0.0f;
        mixer->GetFloat("volume", db);
        return db;
    }

    std::filesystem::path dir;
    std::shared_ptr<UISettings> layout;
    std::shared_ptr<CamerValues> camera;
    std::shared_ptr<AudioMixer> mixer;
};

}  // namespace kravix
