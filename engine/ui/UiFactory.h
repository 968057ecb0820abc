#pragma once
// Builds common widgets in code, the way scene builders and tests make their UI: each returns
// the widget's main component on a new object under `parent`, placed with centre anchors at
// `position` with `size` (change the RectTransform for anything else).
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace kravix {

struct UiFactory {
    static Canvas* CreateCanvas(std::string name = "Canvas", int sortingOrder = 0);
    static RectTransform* CreateRect(std::string name, Transform* parent, Vector2 position,
                                     Vector2 size);
    static Image* CreateImage(std::string name, Transform* parent, Vector2 position, Vector2 size,
                              std::shared_ptr<Sprite> sprite = nullptr,
                              Color color = Color::white());
    static Text* CreateText(std::string name, Transform* parent, Vector2 position, Vector2 size,
                            std::string_view text, int fontSize = 32,
                            TextAnchor alignment = TextAnchor::MiddleCenter);
    // An image with a button and a centred label child ("Text").
    static Button* CreateButton(std::string name, Transform* parent, Vector2 position, Vector2 size,
                                std::string_view label);
    // Background, a fill area with its fill, and a handle area with its handle.
    static Slider* CreateSlider(std::string name, Transform* parent, Vector2 position, Vector2 size,
                                float minValue = 0.0f, float maxValue = 1.0f);
    static Dropdown* CreateDropdown(std::string name, Transform* parent, Vector2 position,
                                    Vector2 size, const std::vector<std::string>& options);
    static InputField* CreateInputField(std::string name, Transform* parent, Vector2 position,
                                        Vector2 size, std::string_view placeholder = {});
    // A viewport (clipping) with a content rectangle anchored to its top, `contentSize` large.
    static ScrollRect* CreateScrollView(std::string name, Transform* parent, Vector2 position,
                                        Vector2 size, Vector2 contentSize);
};

}  // namespace kravix
