#pragma once
// The graphics and sound choices of the settings as the engine takes them: the shadow choice
// (0 off, 1 to 4 hard shadows at low, medium, high, very high resolution), the frame-rate choice
// (0 platform default, 1 = 30, 2 = 60 frames per second) and the master volume in decibels.
#include <optional>

#include "game/profile/DataFile.h"

namespace kravix {

class AudioMixer;

// The mixer parameter that is the master volume in decibels.
inline constexpr const char* kVolumeParameter = "volume";

// The engine's current shadows as a choice.
int CurrentShadowChoice();
// Applies a choice; false (and nothing changes) for a value outside 0..4.
bool ApplyShadowChoice(int choice);

// Target frame rate of a choice (-1, 30, 60); nullopt for any other choice.
std::optional<int> FrameRateOfChoice(int choice);
// The choice of a target frame rate; nullopt for a rate the settings do not offer.
std::optional<int> ChoiceOfFrameRate(int fps);

// What the start-up load applies from the settings file: the quality level, then the shadows
// (the level brings its own), the target frame rate and the volume. `mixer` may be null.
void ApplyStartupSettings(const DataFile& file, AudioMixer* mixer);

}  // namespace kravix
