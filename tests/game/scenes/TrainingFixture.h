#pragma once
// The training ground built headless in a fresh world, with the save files in a folder of the
// test's own and advertisements that never fill.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/physics/Physics.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/character/state/StatesManager.h"
#include "game/controls/input/InputHandler.h"
#include "game/controls/touch/ActionButtons.h"
#include "game/controls/touch/FloatingJoystick.h"
#include "game/controls/touch/SimpleButtons.h"
#include "game/profile/gameData.h"
#include "game/scenes/TrainingScene.h"
#include "services/ads/MobileAds.h"
#include "services/device/Device.h"
#include "tests/engine/core/CoreFixture.h"
#include "tests/engine/render/Offscreen.h"

namespace kravix {

class TrainingTest : public CoreTest {
  protected:
    static constexpr float kFrame = 1.0f / 50.0f;

    void SetUp() override {
        CoreTest::SetUp();
        Physics::ResetSettings();
        gameData::ResetToInitial();
        folder = std::filesystem::temp_directory_path() /
                 ("kravix-training-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        SetPersistentDataPath(folder);
        AdSettings never;
        never.fillProbability = 0.0;
        MobileAds::SetSettings(never);
    }
    void TearDown() override {
        CoreTest::TearDown();
        Physics::ResetSettings();
        MobileAds::ResetSettings();
        SetPersistentDataPath({});
        std::filesystem::remove_all(folder);
    }

    // The ground for the profile's class `cls`, run until the soldier stands.
    void Build(int32_t cls = 1) {
        gameData::gameClass = cls;
        g = BuildTrainingGround();
        Run(0.6f);
        ASSERT_TRUE(g.input->isInit);
        ASSERT_TRUE(st()->states.onGround);
    }
    static void Run(float seconds) {
        const int n = static_cast<int>(seconds / kFrame + 0.5f);
        Frames(n, kFrame);
    }
    StatesManager* st() const { return g.soldier.get(); }
    InputHandler* in() const { return g.input.get(); }
    RuntimeWeapon* weapon() const { return st()->w_manager.GetCurrent(); }
    int32_t weaponType() const {
        return weapon() && weapon()->w_actual ? weapon()->w_actual->weaponType : -1;
    }
    void Select(int slot) {
        g.controls.switches[static_cast<size_t>(slot)]->click = true;
        Run(0.1f);
    }

    std::filesystem::path folder;
    TrainingGround g;
};

// The training ground drawn through SDL's offscreen driver, with its UI.
class TrainingDrawnTest : public TrainingTest {
  protected:
    // Learns that there is a GL context (false: the test skips) and gives the UI a w x h screen.
    // The ground runs headless between pictures: drawing every frame in software would take most
    // of the test's time, so each picture opens a hidden window of its own.
    bool OpenWindow(int width, int height) {
        width_ = width;
        height_ = height;
        const bool gpu = StartOffscreen(width, height);
        StopOffscreen(width, height);
        if (!gpu) return false;
        UiSystem::Install();
        return true;
    }
    // One frame of `dt` drawn in a window of the test's shape.
    PixelImage Picture(float dt = kFrame) const {
        if (!StartOffscreen(width_, height_)) return {};
        PixelImage img = DrawFrame(dt);
        StopOffscreen(width_, height_);
        return img;
    }
    void TearDown() override {
        TrainingTest::TearDown();
        RenderSystem::Shutdown();
    }

  private:
    int width_ = 0, height_ = 0;
};

}  // namespace kravix
