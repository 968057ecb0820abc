/*
 * Translates between the choice numbers of the settings and the engine's shadow and frame-rate
 * values, and puts a settings file into effect at start-up.
 */
#include "game/controls/settings/EngineSettings.h"

#include "engine/audio/AudioMixer.h"
#include "engine/render/QualitySettings.h"

namespace kravix {

int CurrentShadowChoice() {
    if (QualitySettings::shadows() == ShadowQuality::Disable) return 0;
    // The shift by one keeps 0 free for shadows off: resolution value 2 is choice 3.
    return static_cast<int>(QualitySettings::shadowResolution()) + 1;
}

bool ApplyShadowChoice(int choice) {
    if (choice < 0 || choice > 4) return false;
    if (choice == 0) {
        QualitySettings::SetShadows(ShadowQuality::Disable);
        return true;
    }
    QualitySettings::SetShadows(ShadowQuality::HardOnly);
    QualitySettings::SetShadowResolution(static_cast<ShadowResolution>(choice - 1));
    return true;
}

std::optional<int> FrameRateOfChoice(int choice) {
    switch (choice) {
        case 0:
            return -1;
        case 1:
            return 30;
        case 2:
            return 60;
        default:
            return std::nullopt;
    }
}

std::optional<int> ChoiceOfFrameRate(int fps) {
    switch (fps) {
        case -1:
            return 0;
        case 30:
            return 1;
        case 60:
            return 2;
        default:
            // Any other rate, such as 120, has no choice, and the settings screen then leaves its
            // dropdown as it was.
            return std::nullopt;
    }
}

void ApplyStartupSettings(const DataFile& file, AudioMixer* mixer) {
    QualitySettings::SetQualityLevel(file.qualityLevel);
    // An out-of-range number in the file is refused, and the shadows of the quality level stay.
    ApplyShadowChoice(file.shadow);
    QualitySettings::SetTargetFrameRate(file.fpsMax);
    if (mixer) mixer->SetFloat(kVolumeParameter, static_cast<float>(file.audioVolume));
}

}  // namespace kravix
