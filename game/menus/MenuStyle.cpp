/*
 * Draws the menu's rounded panels in code and builds the panels, labels and buttons that wear
 * them. PanelSprite paints a texture texel by texel and registers it with Resources under a key
 * made of its parameters, so a later request for the same look finds the finished sprite. The
 * other functions pass it their fixed colours and hand the result to UiFactory; MenuButton also
 * attaches a UIButton that gets both the held and the released picture.
 */
#include "game/menus/MenuStyle.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiFactory.h"
#include "game/common/Localized.h"
#include "game/match/scenes/UIButton.h"

namespace kravix {
namespace {

// The difference is computed as int, so a channel may fall as well as rise. `t` has to stay within
// 0..1 for the result to fit a byte.
uint8_t Mix(uint8_t a, uint8_t b, float t) {
    return static_cast<uint8_t>(std::lround(a + (b - a) * t));
}

// Everything that shapes the picture goes into the key; a parameter left out would let two
// different panels share one sprite.
std::string Key(int w, int h, Color32 a, Color32 b, Color32 c, int r) {
    auto hex = [](Color32 x) {
        return std::to_string((x.r << 24 | x.g << 16 | x.b << 8 | x.a) & 0xffffffffu);
    };
    return "menu/panel/" + std::to_string(w) + "x" + std::to_string(h) + "/" + hex(a) + "/" +
           hex(b) + "/" + hex(c) + "/" + std::to_string(r);
}

}  // namespace

std::shared_ptr<Sprite> PanelSprite(int w, int h, Color32 top, Color32 bottom, Color32 border,
                                    int radius) {
    // The limits come before the key, so requests that end in the same picture share one entry. A
    // height of at least 4 also keeps the gradient's division by h - 1 away from zero.
    w = std::max(w, 4);
    h = std::max(h, 4);
    radius = std::clamp(radius, 0, std::min(w, h) / 2);
    const std::string key = Key(w, h, top, bottom, border, radius);
    if (auto found = Resources::Find<Sprite>(key)) return found;
    auto tex = std::make_shared<Texture>(w, h, Color32(0, 0, 0, 0));
    const float r = static_cast<float>(radius);
    for (int y = 0; y < h; ++y) {
        // Texture rows count from the bottom; the gradient runs from the top.
        const float t = static_cast<float>(h - 1 - y) / static_cast<float>(h - 1);
        const Color32 fill{Mix(top.r, bottom.r, t), Mix(top.g, bottom.g, t),
                           Mix(top.b, bottom.b, t), Mix(top.a, bottom.a, t)};
        for (int x = 0; x < w; ++x) {
            // Distance to the rounded rectangle's edge, negative inside.
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            // Only the part beyond the inner box, which is the panel shrunk by the radius, counts.
            // For w = 100 and r = 18 the leftmost texel in a middle row gives 49.5 - 32 = 17.5, so
            // d is -0.5: just inside the edge.
            const float qx = std::max(std::abs(px - w * 0.5f) - (w * 0.5f - r), 0.0f);
            const float qy = std::max(std::abs(py - h * 0.5f) - (h * 0.5f - r), 0.0f);
            const float d = std::sqrt(qx * qx + qy * qy) - r;
            // Coverage falls from 1 to 0 over one texel around the edge, which smooths the
            // corners. Texels with no coverage keep the transparent colour the texture was made
            // with.
            const float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (cover <= 0.0f) continue;
            // Full border down to d = -1.5 and none from d = -2.5 inwards, so a straight side with
            // radius 18 gets a line two texels wide.
            const float edge = std::clamp(d + 2.5f, 0.0f, 1.0f);
            // The border tints the fill by its own alpha and never makes it more transparent. With
            // alpha 40 over a red of 18 the line gets 18 + 237 * 40 / 255, about 55, while a fill
            // alpha of 190 stays.
            Color32 c{Mix(fill.r, border.r, edge * border.a / 255.0f),
                      Mix(fill.g, border.g, edge * border.a / 255.0f),
                      Mix(fill.b, border.b, edge * border.a / 255.0f),
                      std::max(fill.a, static_cast<uint8_t>(edge * border.a))};
            c.a = static_cast<uint8_t>(std::lround(c.a * cover));
            tex->SetPixel(x, y, c);
        }
    }
    tex->Apply();
    auto sprite = Sprite::Create(tex);
    Resources::Register<Sprite>(key, sprite);
    return sprite;
}

Image* MenuPanel(std::string name, Transform* parent, Vector2 position, Vector2 size) {
    // The sprite is made at the size in whole units, fractions cut off, while the image keeps the
    // exact size.
    auto sprite = PanelSprite(static_cast<int>(size.x), static_cast<int>(size.y),
                              Color32(18, 21, 28, 190), Color32(8, 9, 12, 170), kMenuLine);
    Image* img = UiFactory::CreateImage(std::move(name), parent, position, size, sprite);
    return img;
}

Image* MenuDialog(std::string name, Transform* parent, Vector2 size) {
    auto sprite =
        PanelSprite(static_cast<int>(size.x), static_cast<int>(size.y), Color32(30, 34, 44, 250),
                    Color32(14, 16, 21, 250), Color32(255, 68, 0, 160));
    return UiFactory::CreateImage(std::move(name), parent, {}, size, sprite);
}

Text* MenuLabel(std::string name, Transform* parent, Vector2 position, Vector2 size,
                std::string_view ru, std::string_view en, int fontSize, TextAnchor alignment) {
    Text* t =
        UiFactory::CreateText(std::move(name), parent, position, size, ru, fontSize, alignment);
    t->color = Color::white();
    // A label takes no pointer hits, so it doesn't get in the way of the control it lies on.
    t->raycastTarget = false;
    return Localize(t, en);
}

Button* MenuButton(std::string name, Transform* parent, Vector2 position, Vector2 size,
                   std::string_view ru, std::string_view en, ButtonLook look, int fontSize) {
    const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    std::shared_ptr<Sprite> released, pressed;
    if (look == ButtonLook::Primary) {
        released = PanelSprite(w, h, Color32(255, 112, 40, 255), Color32(220, 52, 0, 255),
                               Color32(255, 190, 140, 160));
        pressed = PanelSprite(w, h, Color32(200, 60, 0, 255), Color32(160, 40, 0, 255),
                              Color32(255, 255, 255, 200));
    } else {
        released = PanelSprite(w, h, Color32(40, 45, 56, 225), Color32(18, 20, 26, 225),
                               Color32(255, 255, 255, 50));
        pressed = PanelSprite(w, h, Color32(255, 68, 0, 230), Color32(190, 45, 0, 230),
                              Color32(255, 255, 255, 120));
    }
    Button* b = UiFactory::CreateButton(std::move(name), parent, position, size, ru);
    auto* img = b->gameObject()->GetComponent<Image>();
    img->sprite = released;
    // Relies on CreateButton making the label the button's first child, with a Text on it.
    Text* label = b->transform()->GetChild(0)->gameObject()->GetComponent<Text>();
    label->fontSize = fontSize;
    Localize(label, en);
    // Leaves before a UIButton is attached, so a disabled button never changes its picture when
    // touched.
    if (look == ButtonLook::Disabled) {
        img->color = Color(0.55f, 0.55f, 0.55f, 0.6f);
        label->color = Color(0.5f, 0.5f, 0.5f, 1.0f);
        b->SetInteractable(false);
        b->transition = Transition::None;
        return b;
    }
    label->color = look == ButtonLook::Primary ? Color::white() : Color(UIButton::kReleasedText);
    // UIButton swaps the pictures itself, so the button's own transition is switched off.
    b->transition = Transition::None;
    auto* press = b->gameObject()->AddComponent<UIButton>();
    // The held picture comes first, the released one second.
    press->iconSprite = {pressed, released};
    press->butIcon = img;
    // The main action's label stays white; the others light up while held.
    if (look != ButtonLook::Primary) press->butText = label;
    return b;
}

}  // namespace kravix
