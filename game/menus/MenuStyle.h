#pragma once
// One look for every menu screen: dark translucent panels, white text, the orange accent for the
// main action and the selection, buttons that show when they are pressed.
#include <memory>
#include <string>
#include <string_view>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace kravix {

class Sprite;
class Transform;
class Image;

inline constexpr Color32 kMenuAccent{255, 68, 0, 255};
inline constexpr Color32 kMenuPanel{12, 14, 18, 170};
inline constexpr Color32 kMenuLine{255, 255, 255, 40};

enum class ButtonLook {
    Normal,
    // The main action: the accent colour.
    Primary,
    // A screen that is not in the game yet: greyed and without action.
    Disabled,
};

// A rounded panel of exactly w x h texels with a vertical gradient and a thin border; made once
// per size and colours and kept by Resources.
std::shared_ptr<Sprite> PanelSprite(int w, int h, Color32 top, Color32 bottom, Color32 border,
                                    int radius = 18);

// A dark translucent panel.
Image* MenuPanel(std::string name, Transform* parent, Vector2 position, Vector2 size);
// The panel of a dialog over the menu: nearly opaque, so nothing under it shows through.
Image* MenuDialog(std::string name, Transform* parent, Vector2 size);
// A static label in Russian with its English text.
Text* MenuLabel(std::string name, Transform* parent, Vector2 position, Vector2 size,
                std::string_view ru, std::string_view en, int fontSize = 32,
                TextAnchor alignment = TextAnchor::MiddleCenter);
// A menu button with its pressed look (UIButton) and its localized label.
Button* MenuButton(std::string name, Transform* parent, Vector2 position, Vector2 size,
                   std::string_view ru, std::string_view en, ButtonLook look = ButtonLook::Normal,
                   int fontSize = 34);

}  // namespace kravix
