/*
 * Follows the settings file through its life: created on the first start, read into the records,
 * written by a save, and left alone when it cannot be read. Loading in the component fills the
 * layout and camera records only, while quality, shadows and frame rate are applied by
 * ApplyStartupSettings. Saving gathers all of these again, from the records and from the engine's
 * current state.
 */
#include "engine/core/Log.h"
#include "game/controls/settings/EngineSettings.h"
#include "tests/game/controls/settings/SettingsFixture.h"

namespace kravix {
namespace {

TEST_F(SettingsTest, FirstStartWritesTheFileAtOnceWithTheAssetValues) {
    ASSERT_FALSE(std::filesystem::exists(SettingsPath()));
    // Copied before Build, so that the comparison at the end can detect a change to the record.
    const UISettings asset = *layout;
    Settinhs* st = Build();
    EXPECT_TRUE(st->isLoad);
    // The first file is written silently; the notice belongs to an explicit save.
    EXPECT_FALSE(st->notAnim->isPlaying());
    auto file = LoadDataFile();
    // Stops the test here on failure, since the lines below dereference file.
    ASSERT_TRUE(file);
    EXPECT_EQ(file->switchViewpPos, asset.switchViewpPos);
    EXPECT_EQ(file->fire2Pos, asset.fire2Pos);
    EXPECT_EQ(file->jump2Pos, asset.jump2Pos);
    EXPECT_EQ(file->fireStatic, asset.fire2Static);
    EXPECT_EQ(file->audioVolume, asset.audioVolume);
    EXPECT_FLOAT_EQ(file->rotCam, 0.25f);
    EXPECT_FLOAT_EQ(file->rotCamAimSniper, 0.08f);
    EXPECT_FLOAT_EQ(file->cameraSmooth, 0.05f);
    // The records hold no graphics values, so these three are taken from the engine as it stands.
    EXPECT_EQ(file->qualityLevel, QualitySettings::GetQualityLevel());
    EXPECT_EQ(file->shadow, CurrentShadowChoice());
    EXPECT_EQ(file->fpsMax, -1);
    // The record itself is left as authored.
    EXPECT_EQ(*layout, asset);
}

TEST_F(SettingsTest, SavedFileIsReadIntoTheLayoutAndCameraButNotTheGraphics) {
    DataFile saved;
    saved.fire1Pos = {120, 640};
    saved.fire1Size = 1.25f;
    saved.reloadPos = {-700, 90};
    saved.jump2Pos = {300, 300};
    saved.jump2Size = 0.75f;
    saved.switchViewpPos = {-80, 600};
    saved.fireStatic = true;
    saved.fire1Enabled = true;
    saved.jump2Enabled = true;
    saved.audioVolume = -30;
    saved.rotCam = 0.4f;
    saved.rotCamAim = 0.3f;
    saved.rotCamAimSniper = 0.1f;
    saved.cameraSmooth = 0.2f;
    // These graphics values are in the file only to prove that the component does not apply them.
    saved.qualityLevel = 0;
    saved.shadow = 0;
    saved.fpsMax = 60;
    ASSERT_TRUE(SaveDataFile(saved));
    // Taken before Build, to compare with the level afterwards.
    const int level = QualitySettings::GetQualityLevel();

    Settinhs* st = Build();
    EXPECT_TRUE(st->isLoad);
    EXPECT_EQ(layout->fire1Pos, (IntPair{120, 640}));
    EXPECT_FLOAT_EQ(layout->fire1Size, 1.25f);
    EXPECT_EQ(layout->reloadPos, (IntPair{-700, 90}));
    EXPECT_FLOAT_EQ(layout->jump2Size, 0.75f);
    EXPECT_EQ(layout->switchViewpPos, (IntPair{-80, 600}));
    EXPECT_TRUE(layout->fire2Static);
    EXPECT_TRUE(layout->fire1Enabled);
    EXPECT_TRUE(layout->jump2Enabled);
    EXPECT_EQ(layout->audioVolume, -30);
    EXPECT_FLOAT_EQ(camera->rotate_speed, 0.4f);
    EXPECT_FLOAT_EQ(camera->aim_rotate_speed, 0.3f);
    EXPECT_FLOAT_EQ(camera->aim_rotate_speed_sniper, 0.1f);
    EXPECT_FLOAT_EQ(camera->turnSmooth, 0.2f);
    // Graphics come from the start-up load, not from here.
    EXPECT_EQ(QualitySettings::GetQualityLevel(), level);
    EXPECT_EQ(QualitySettings::targetFrameRate(), -1);
    // The screen shows what was read.
    EXPECT_EQ(st->s1->value(), 40.0f);
    // Smoothness is shown inverted: (1 - 0.2) * 100 = 80, while the rotation speed above is simply
    // 0.4 * 100 = 40.
    EXPECT_EQ(st->s4->value(), 80.0f);
    // Entry 0 of these three dropdowns means on, which matches the switches saved as true.
    EXPECT_EQ(st->f->value(), 0);
    EXPECT_EQ(st->f1->value(), 0);
    EXPECT_EQ(st->j->value(), 0);
    // The label adds 80 to the stored decibels: -30 + 80 = 50.
    EXPECT_EQ(st->audioT->text(), "50");
}

TEST_F(SettingsTest, FileIsReadOnlyOncePerComponent) {
    Settinhs* st = Build();
    DataFile other;
    other.fire1Pos = {1, 2};
    ASSERT_TRUE(SaveDataFile(other));
    // Build has already made this component load, so the second call must leave the record alone
    // even though the file has changed.
    st->LoadData();
    EXPECT_NE(layout->fire1Pos, (IntPair{1, 2}));
    // A new scene's screen reads it again.
    Settinhs* next = BuildSettingsScreen(root, {layout, camera, mixer});
    next->LoadData();
    EXPECT_EQ(layout->fire1Pos, (IntPair{1, 2}));
}

TEST_F(SettingsTest, UnreadableFileEmptiesTheScreenAndIsNeverOverwritten) {
    // Must come before Build. With no file at all, the component would write a new one instead of
    // failing.
    WriteRaw("not an encrypted settings file");
    const UISettings asset = *layout;
    Log::Capture cap;
    Settinhs* st = Build();
    EXPECT_FALSE(st->isLoad);
    EXPECT_TRUE(st->loadFailed());
    EXPECT_FALSE(st->cT->gameObject()->activeSelf());
    EXPECT_FALSE(st->qT->gameObject()->activeSelf());
    EXPECT_FALSE(st->aT->gameObject()->activeSelf());
    EXPECT_FALSE(st->controlsFrame->activeSelf());
    EXPECT_FALSE(st->qualityFrame->activeSelf());
    EXPECT_FALSE(st->audioFrame->activeSelf());
    // Picks the panel's fourth child by position, so this check depends on the order in which the
    // screen builder adds children.
    EXPECT_FALSE(st->setFrame->transform()->GetChild(3)->gameObject()->activeSelf());
    EXPECT_EQ(*layout, asset);

    // The panel itself still opens and closes after a failed load, but its tabs stay hidden.
    st->OpenSetting();
    EXPECT_TRUE(st->setFrame->activeSelf());
    EXPECT_FALSE(st->controlsFrame->activeSelf());
    // Closing normally saves. After a failed load it must not, or the record's values would
    // replace a file that could not be read.
    st->CloseSetting();
    EXPECT_EQ(RawFile(), "not an encrypted settings file");
    EXPECT_FALSE(st->notAnim->isPlaying());
}

TEST_F(SettingsTest, SaveWritesEverySourceAndShowsTheNotice) {
    Settinhs* st = Build();
    // Changes the sources directly rather than through the sliders, so the test shows that
    // SaveData collects the values itself.
    layout->aimPos = {-222, 333};
    layout->crouchSize = 1.4f;
    layout->fire2Static = true;
    camera->turnSmooth = 0.3f;
    QualitySettings::SetQualityLevel(1);
    ApplyShadowChoice(4);
    QualitySettings::SetTargetFrameRate(30);
    st->SaveData();
    auto file = LoadDataFile();
    ASSERT_TRUE(file);
    EXPECT_EQ(file->aimPos, (IntPair{-222, 333}));
    EXPECT_FLOAT_EQ(file->crouchSize, 1.4f);
    EXPECT_TRUE(file->fireStatic);
    EXPECT_FLOAT_EQ(file->cameraSmooth, 0.3f);
    EXPECT_EQ(file->qualityLevel, 1);
    EXPECT_EQ(file->shadow, 4);
    EXPECT_EQ(file->fpsMax, 30);
    EXPECT_TRUE(st->notAnim->isPlaying());
    // Long enough for the notice to finish and hide its own object.
    Frames(120);
    EXPECT_FALSE(st->notAnim->isPlaying());
    EXPECT_FALSE(st->notAnim->gameObject()->activeSelf());
}

TEST_F(SettingsTest, StartupAppliesGraphicsAndVolumeFromTheFile) {
    DataFile file;
    file.qualityLevel = 3;
    file.shadow = 0;
    file.fpsMax = 60;
    file.audioVolume = -20;
    // Runs without a settings screen: the file's values go straight to the engine and the mixer.
    ApplyStartupSettings(file, mixer.get());
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 3);
    EXPECT_EQ(QualitySettings::shadows(), ShadowQuality::Disable);
    EXPECT_EQ(QualitySettings::targetFrameRate(), 60);
    EXPECT_FLOAT_EQ(Volume(), -20.0f);
    file.shadow = 2;
    // A null mixer is allowed and the graphics are still applied. Choice 2 turns shadows back on
    // after the 0 above, with medium resolution.
    ApplyStartupSettings(file, nullptr);
    EXPECT_EQ(QualitySettings::shadows(), ShadowQuality::HardOnly);
    EXPECT_EQ(QualitySettings::shadowResolution(), ShadowResolution::Medium);
}

}  // namespace
}  // namespace kravix
