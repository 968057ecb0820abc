/*
 * Covers the conversions between what the settings screen shows and what the records and the
 * engine hold, in both directions. Table tests feed single values through a setter or dropdown,
 * and the remaining tests check how the choices interact: reopening the panel, changing the
 * quality level after other choices, and switching tabs. Volume and camera values end up in the
 * fixture's records, while frame rate and shadows go to QualitySettings. Most tests build the
 * screen first, because its setters and widgets need the records that Build connects.
 */
#include <cmath>

#include "game/controls/settings/EngineSettings.h"
#include "game/controls/touch/ControlLook.h"
#include "tests/game/controls/settings/SettingsFixture.h"

namespace kravix {
namespace {

// One slider position in decibels, the whole number the record keeps, and the label text.
struct VolumeCase {
    float slider;
    int stored;
    const char* shown;
};

class VolumeTest : public SettingsTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(VolumeTest, StoresWholeDecibelsAndShowsValuePlus80) {
    Settinhs* st = Build();
    const VolumeCase& c = GetParam();
    // One call has three results with different precision. For -12.5 the mixer gets -12.5, the
    // record keeps -12 and the label shows -12.5 + 80 = 67.5.
    st->SetAudioVolume(c.slider);
    EXPECT_EQ(layout->audioVolume, c.stored);
    EXPECT_EQ(st->audioT->text(), c.shown);
    EXPECT_FLOAT_EQ(Volume(), c.slider);
}

// The record truncates toward zero rather than rounding down, so -0.5 is stored as 0 while its
// label still shows 79.5.
INSTANTIATE_TEST_SUITE_P(Values, VolumeTest,
                         ::testing::Values(VolumeCase{-80.0f, -80, "0"},
                                           VolumeCase{-12.5f, -12, "67.5"},
                                           VolumeCase{-0.5f, 0, "79.5"}, VolumeCase{0.0f, 0, "80"},
                                           VolumeCase{20.0f, 20, "100"}));

// Selects which setter a case calls, which label it reads and which camera field it checks.
enum class Camera { Look, Aim, Sniper, Smooth };

struct CameraCase {
    Camera which;
    float slider;
    float stored;
};

class CameraSliderTest : public SettingsTest, public ::testing::WithParamInterface<CameraCase> {
  protected:
    float Stored() const {
        switch (GetParam().which) {
            case Camera::Look:
                return camera->rotate_speed;
            case Camera::Aim:
                return camera->aim_rotate_speed;
            case Camera::Sniper:
                return camera->aim_rotate_speed_sniper;
            case Camera::Smooth:
                return camera->turnSmooth;
        }
        // NaN equals nothing, so a case without a matching field fails its comparison instead of
        // passing by chance.
        return NAN;
    }
};

TEST_P(CameraSliderTest, ConvertsHundredthsAndShowsTheSliderValue) {
    Settinhs* st = Build();
    const CameraCase& c = GetParam();
    Ref<Text> text;
    switch (c.which) {
        case Camera::Look:
            st->SetRotSpeed(c.slider);
            text = st->rS;
            break;
        case Camera::Aim:
            st->SetRotAimSpeed(c.slider);
            text = st->rAS;
            break;
        case Camera::Sniper:
            st->SetRotAimSniperSpeed(c.slider);
            text = st->rASS;
            break;
        case Camera::Smooth:
            st->SetCamSmooth(c.slider);
            text = st->smothT;
            break;
    }
    EXPECT_FLOAT_EQ(Stored(), c.stored);
    // The label shows the slider's own number, not the stored one: a smoothness of 30 reads 30
    // although 0.7 is stored.
    EXPECT_EQ(text->text(), FormatNumber(c.slider));
}

// The three speeds are divided by 100, so 150 becomes 1.5. Smoothness is also inverted, 1 - 30 /
// 100 = 0.7, which makes the slider's ends 100 and 0 store 0 and 1.
INSTANTIATE_TEST_SUITE_P(
    Values, CameraSliderTest,
    ::testing::Values(CameraCase{Camera::Look, 150, 1.5f}, CameraCase{Camera::Aim, 25, 0.25f},
                      CameraCase{Camera::Sniper, 8, 0.08f}, CameraCase{Camera::Smooth, 30, 0.7f},
                      CameraCase{Camera::Smooth, 100, 0.0f}, CameraCase{Camera::Smooth, 0, 1.0f}));

TEST_F(SettingsTest, ScreenShowsTheCameraValuesInHundredths) {
    Settinhs* st = Build();
    EXPECT_EQ(st->s1->value(), 25.0f);
    EXPECT_EQ(st->s2->value(), 18.0f);
    EXPECT_EQ(st->s3->value(), 8.0f);
    // The inverse of the smoothness conversion: (1 - 0.05) * 100 = 95.
    EXPECT_EQ(st->s4->value(), 95.0f);
    EXPECT_EQ(st->rS->text(), "25");
    EXPECT_EQ(st->smothT->text(), "95");
    // Filling the screen changes nothing it shows.
    EXPECT_FLOAT_EQ(camera->turnSmooth, 0.05f);
    EXPECT_FLOAT_EQ(camera->rotate_speed, 0.25f);
}

TEST_F(SettingsTest, SlidersOfTheScreenDriveTheValues) {
    Settinhs* st = Build();
    // Moves the widgets instead of calling the setters, so this also tests that each slider is
    // connected to the right one.
    st->s1->SetValue(150);
    st->s4->SetValue(30);
    st->s5->SetValue(-40);
    EXPECT_FLOAT_EQ(camera->rotate_speed, 1.5f);
    EXPECT_FLOAT_EQ(camera->turnSmooth, 0.7f);
    EXPECT_EQ(layout->audioVolume, -40);
    EXPECT_FLOAT_EQ(Volume(), -40.0f);
}

// A dropdown entry, the frame rate it sets, and whether the warning appears with it.
struct FrameCase {
    int choice;
    int fps;
    bool warning;
};

class FrameRateTest : public SettingsTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FrameRateTest, ChoiceSetsTheRateAndTheWarning) {
    Settinhs* st = Build();
    st->v->SetValue(GetParam().choice);
    EXPECT_EQ(QualitySettings::targetFrameRate(), GetParam().fps);
    EXPECT_EQ(st->alertText->activeSelf(), GetParam().warning);
}

INSTANTIATE_TEST_SUITE_P(Values, FrameRateTest,
                         ::testing::Values(FrameCase{0, -1, false}, FrameCase{1, 30, false},
                                           FrameCase{2, 60, true}));

TEST_F(SettingsTest, SixtyFpsWarningIsShownAgainOnReopening) {
    Settinhs* st = Build();
    // OpenSetting works as a toggle, so the three calls in this test open, close and reopen the
    // panel.
    st->OpenSetting();
    st->SetVSync(2);
    st->OpenSetting();  // closes
    EXPECT_FALSE(st->setFrame->activeSelf());
    st->OpenSetting();
    EXPECT_EQ(st->v->value(), 2);
    EXPECT_TRUE(st->alertText->activeSelf());
    // A rate the screen does not offer leaves the choice and hides the warning.
    QualitySettings::SetTargetFrameRate(45);
    st->Init();
    EXPECT_EQ(st->v->value(), 2);
    EXPECT_FALSE(st->alertText->activeSelf());
}

TEST_F(SettingsTest, QualityLevelKeepsThePlayersShadowAndFrameRateChoices) {
    Settinhs* st = Build();
    // The order matters: shadows and frame rate are chosen first, so the level change that follows
    // has the chance to overwrite them.
    st->s->SetValue(0);
    st->v->SetValue(2);
    st->q->SetValue(2);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    EXPECT_EQ(QualitySettings::shadows(), ShadowQuality::Disable);
    EXPECT_EQ(QualitySettings::targetFrameRate(), 60);
    // Repeats the check with shadows on, where the resolution has to survive the level change as
    // well.
    st->s->SetValue(3);
    st->q->SetValue(0);
    EXPECT_EQ(QualitySettings::shadows(), ShadowQuality::HardOnly);
    EXPECT_EQ(QualitySettings::shadowResolution(), ShadowResolution::High);
}

// The resolution is compared only when shadows are on, so its value in the row for choice 0 has no
// effect.
struct ShadowCase {
    int choice;
    bool applies;
    ShadowQuality shadows;
    ShadowResolution resolution;
};

class ShadowChoiceTest : public SettingsTest, public ::testing::WithParamInterface<ShadowCase> {};

TEST_P(ShadowChoiceTest, ChoiceMapsToTheEngine) {
    const ShadowCase& c = GetParam();
    // A known starting state. A refused choice must leave exactly this behind, hard shadows at
    // medium resolution.
    QualitySettings::SetShadows(ShadowQuality::HardOnly);
    QualitySettings::SetShadowResolution(ShadowResolution::Medium);
    EXPECT_EQ(ApplyShadowChoice(c.choice), c.applies);
    EXPECT_EQ(QualitySettings::shadows(), c.shadows);
    if (c.shadows == ShadowQuality::HardOnly) {
        EXPECT_EQ(QualitySettings::shadowResolution(), c.resolution);
        // Reading the choice back works only for accepted ones: after a refused 5, the state left
        // over is that of choice 2.
        if (c.applies) {
            EXPECT_EQ(CurrentShadowChoice(), c.choice);
        }
    } else {
        // With shadows off, the reverse mapping gives 0 whatever the resolution is.
        EXPECT_EQ(CurrentShadowChoice(), 0);
    }
}

// Choices 0 to 4 are accepted. The values just outside, 5 and -1, return false and change nothing.
INSTANTIATE_TEST_SUITE_P(
    Values, ShadowChoiceTest,
    ::testing::Values(ShadowCase{0, true, ShadowQuality::Disable, ShadowResolution::Medium},
                      ShadowCase{1, true, ShadowQuality::HardOnly, ShadowResolution::Low},
                      ShadowCase{2, true, ShadowQuality::HardOnly, ShadowResolution::Medium},
                      ShadowCase{3, true, ShadowQuality::HardOnly, ShadowResolution::High},
                      ShadowCase{4, true, ShadowQuality::HardOnly, ShadowResolution::VeryHigh},
                      ShadowCase{5, false, ShadowQuality::HardOnly, ShadowResolution::Medium},
                      ShadowCase{-1, false, ShadowQuality::HardOnly, ShadowResolution::Medium}));

TEST_F(SettingsTest, LayoutSwitchesFollowTheirDropdowns) {
    Settinhs* st = Build();
    // Entry 0 switches on and entry 1 switches off. Going through both proves that each dropdown
    // works in both directions, whatever the record held at the start.
    st->f->SetValue(0);
    st->f1->SetValue(0);
    st->j->SetValue(0);
    EXPECT_TRUE(layout->fire2Static);
    EXPECT_TRUE(layout->fire1Enabled);
    EXPECT_TRUE(layout->jump2Enabled);
    st->f->SetValue(1);
    st->f1->SetValue(1);
    st->j->SetValue(1);
    EXPECT_FALSE(layout->fire2Static);
    EXPECT_FALSE(layout->fire1Enabled);
    EXPECT_FALSE(layout->jump2Enabled);
}

TEST_F(SettingsTest, PanelOpensOnTheControlsTabAndTabsSwitch) {
    // The colour of the selected tab's label; the other labels are white.
    const Color orange(1.0f, 68.0f / 255.0f, 0.0f, 1.0f);
    Settinhs* st = Build();
    EXPECT_FALSE(st->setFrame->activeSelf());
    Click(st->setBut->rectTransform()->worldRect().center());
    ASSERT_TRUE(st->setFrame->activeSelf());
    EXPECT_TRUE(st->controlsFrame->activeSelf());
    EXPECT_FALSE(st->qualityFrame->activeSelf());
    EXPECT_FALSE(st->audioFrame->activeSelf());
    EXPECT_EQ(st->cT->color, orange);
    EXPECT_EQ(st->qT->color, Color::white());
    // The button is fully opaque while the panel is open and drops to an alpha of 0.6 once it
    // closes.
    EXPECT_EQ(st->setBut->color, Color::white());

    Click(st->aT->rectTransform()->worldRect().center());
    EXPECT_TRUE(st->audioFrame->activeSelf());
    EXPECT_FALSE(st->controlsFrame->activeSelf());
    EXPECT_EQ(st->aT->color, orange);
    EXPECT_EQ(st->cT->color, Color::white());

    // Build has already created the file, so it is removed here to make its return proof that
    // closing the panel saved.
    std::filesystem::remove(SettingsPath());
    st->OpenSetting();  // open: closing saves
    EXPECT_FALSE(st->setFrame->activeSelf());
    EXPECT_TRUE(std::filesystem::exists(SettingsPath()));
    EXPECT_FLOAT_EQ(st->setBut->color.a, 0.6f);
}

}  // namespace
}  // namespace kravix
