#pragma once
// What every menu scene is built on: the drifting sky, the top bar `UI` with the nickname, the
// currencies and the rank picture, the loading animation under "empty" and the load-error panel
// under "errorPanel".
#include <functional>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"

namespace kravix {

class Button;
class Canvas;
class GameObject;
class RectTransform;
class Transform;
class UI;
class skyMove;

struct MenuFrame {
    Canvas* canvas = nullptr;
    // The area under the top bar, stretched over the rest of the screen.
    Transform* content = nullptr;
    UI* ui = nullptr;
    skyMove* sky = nullptr;
    // The back button of the top bar; null on the main menu.
    Button* back = nullptr;
    GameObject* errorPanel = nullptr;
};

struct MenuFrameSetup {
    // The screen's title in the top bar; empty for none.
    std::string_view titleRu, titleEn;
    // Where the back button leads; none when empty (the main menu).
    std::string_view backScene;
    // The sky drawn behind a 3D preview: a world-space canvas seen by `camera` at `distance`
    // metres, instead of the screen-space sky under the menu.
    Transform* camera = nullptr;
    float distance = 12.0f;
};

MenuFrame BuildMenuFrame(const MenuFrameSetup& setup);

// Places `rect` by the anchor point `anchor` (0..1 on each axis) at `position` from it.
void Anchor(RectTransform* rect, Vector2 anchor, Vector2 position);

}  // namespace kravix
