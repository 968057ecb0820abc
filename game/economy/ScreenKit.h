#pragma once
// The widgets the inventory and the shop are built from, in the menus' one palette: dark
// translucent panels, white text, the orange accent for what is chosen.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace kravix {

inline constexpr Color32 kAccentColour{255, 68, 0, 255};
inline constexpr Color32 kIdleTabText{218, 218, 218, 255};
inline const Color kPanelColour{0.0f, 0.0f, 0.0f, 0.62f};

// Places r with both anchors at `anchor` (0..1 of the parent) and the pivot there too.
RectTransform* Pin(RectTransform* r, Vector2 anchor, Vector2 position);

Text* Label(std::string name, Transform* parent, Vector2 position, Vector2 size,
            std::string_view text, int fontSize, TextAnchor alignment = TextAnchor::MiddleCenter,
            Color colour = Color::white());

// A dark button with a centred label; its label is the child "Text".
Button* MenuButton(std::string name, Transform* parent, Vector2 position, Vector2 size,
                   std::string_view label, std::function<void()> onClick, int fontSize = 30);

// A full-screen dimmer with a centred panel: a picture, a name, a price with its currency, and
// confirm and close buttons. Used for buying a camouflage and a skin.
struct BuyPanel {
    Ref<GameObject> root;
    Ref<Image> picture;
    Ref<Text> name;
    Ref<Text> price;
    Ref<Image> coin;
    Ref<Button> confirm;
};
BuyPanel CreateBuyPanel(Transform* canvas, std::string_view title, std::string_view buyLabel,
                        std::string_view closeLabel, std::function<void()> onConfirm);

// A message panel with one text and a close button (`noMoney`).
struct MessagePanel {
    Ref<GameObject> root;
    Ref<Text> text;
    void Show(std::string_view message);
};
MessagePanel CreateMessagePanel(Transform* canvas, std::string_view closeLabel);

// The short notice after a purchase: shown, then fades out by itself.
class PurchaseNotice : public MonoBehaviour {
  public:
    Ref<Text> text;
    float showFor = 2.0f;
    void Play(std::string_view message);
    void Update() override;

  private:
    float left_ = 0.0f;
};
PurchaseNotice* CreatePurchaseNotice(Transform* canvas);

// The load-error panel: an object named "errorPanel" whose first child is the visible panel.
void CreateErrorPanel(Transform* canvas, std::string_view message);
void ShowErrorPanel();

// What the inventory and the shop share: a backdrop (unless the screen shows a 3D scene), the
// class column on the left, the row of tabs and the scrolled list whose content is a grid.
struct MenuFrame {
    Transform* canvas = nullptr;
    std::array<Ref<Image>, 4> classBut;
    std::array<Ref<Text>, 3> tabs;
    Ref<ScrollRect> scroll;
    Ref<RectTransform> content;
    Ref<GridLayoutGroup> grid;
};
// onClass(n) for the class tabs 1..4, onTab(i) for tabs 0..2; the list starts at listTop below
// the top edge.
MenuFrame BuildMenuFrame(bool backdrop, const std::array<std::string_view, 3>& tabNames,
                         std::function<void(int32_t)> onClass, std::function<void(int32_t)> onTab,
                         std::function<void()> onBack, float listTop, Vector2 listSize,
                         Vector2 cell);
// Places the list: listTop below the top edge, width units wide, down to the bottom margin.
void PlaceList(RectTransform* list, float listTop, float width);

// Whether the active scene has a builder under this name.
bool SceneAvailable(std::string_view scene);

}  // namespace kravix
