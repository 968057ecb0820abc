#pragma once
// Builds the settings screen in code under a canvas: the button that opens it, the panel with
// its three tabs, the layout editor it opens, and the saved notice. Scenes call this; the
// component's creation step then reads (or first writes) the settings file.
#include <memory>

#include "game/character/camera/CamerValues.h"
#include "game/controls/layout/UISettings.h"

namespace kravix {

class AudioMixer;
class EditButtons;
class Settinhs;
class Transform;

struct SettingsScreenSetup {
    std::shared_ptr<UISettings> layout;
    // May be null: the camera sliders then change nothing.
    std::shared_ptr<CamerValues> camera;
    // May be null: the volume is then kept but not heard.
    std::shared_ptr<AudioMixer> mixer;
};

// The settings component, on an object stretched over `canvas`.
Settinhs* BuildSettingsScreen(Transform* canvas, const SettingsScreenSetup& setup);

// The layout editor built by BuildSettingsScreen for `settings`.
EditButtons* LayoutEditorOf(const Settinhs* settings);

}  // namespace kravix
