#pragma once
// The widgets the inventory and the shop are built from, in the menus' look: dark translucent
// panels, white text, the orange accent for what is chosen.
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
#include "game/economy/ScreenTexts.h"
#include "game/menus/MenuStyle.h"

namespace kravix {

inline constexpr Color32 kIdleTabText{218, 218, 218, 255};
inline const Color kPanelColour{0.0f, 0.0f, 0.0f, 0.62f};

// Places r with both anchors at `anchor` (0..1 of the parent) and the pivot there too.
RectTransform* Pin(RectTransform* r, Vector2 anchor, Vector2 position);

// A label whose text the screen sets as it goes (names, prices, messages).
Text* Label(std::string name, Transform* parent, Vector2 position, Vector2 size,
            std::string_view text, int fontSize, TextAnchor alignment = TextAnchor::MiddleCenter,
            Color colour = Color::white());

// The face of a tile inside its outline: a child of `outline` inset by 3 units, of `colour`; the
// outline's own colour draws the border.
Transform* TileFace(Image* outline, Color colour);

// A full-screen dimmer with a centred panel: a title, a picture, a name, a price with its
// currency, and confirm and close buttons. Used for buying a camouflage and a skin.
struct BuyPanel {
    Ref<GameObject> root;
    Ref<Text> title;
    Ref<Image> picture;
    Ref<Text> name;
    Ref<Text> price;
    Ref<Image> coin;
    Ref<Button> confirm;
};
BuyPanel CreateBuyPanel(Transform* canvas, ScreenTextId title, std::function<void()> onConfirm);

// A message panel with one text and a close button (`noMoney`).
struct MessagePanel {
    Ref<GameObject> root;
    Ref<Text> text;
    void Show(std::string_view message);
};
MessagePanel CreateMessagePanel(Transform* canvas);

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

// Shows the menu's load-error panel: the first child of the object named "errorPanel".
void ShowErrorPanel();

// What the inventory and the shop share under the top bar: the class column on the left, the
// row of tabs and the scrolled list whose content is a grid.
struct Shelf {
    std::array<Ref<Image>, 4> classBut;
    std::array<Ref<Text>, 3> tabs;
    Ref<ScrollRect> scroll;
    Ref<RectTransform> content;
    Ref<GridLayoutGroup> grid;
};
// onClass(n) for the class tabs 1..4, onTab(i) for tabs 0..2; the list starts listTop below
// the top of `area`.
Shelf BuildShelf(Transform* area, const std::array<ScreenTextId, 3>& tabNames,
                 std::function<void(int32_t)> onClass, std::function<void(int32_t)> onTab,
                 float listTop, Vector2 listSize, Vector2 cell);
// Places the list: listTop below the top edge, width units wide, down to the bottom margin.
void PlaceList(RectTransform* list, float listTop, float width);
// Shows class tab n (1..4) idle or chosen.
void ShowClassTab(Image* tab, int32_t n, bool chosen);

// The profile's amount of currency coin (0 vb, 1 kr, 2 cr).
int32_t& Purse(int32_t coin);
// Tells the top bar to show the currencies again (the "updText" message to "UI").
void RefreshBar();
// The top bar's click sound.
void ClickSound();
// Shows or hides an object that may be gone.
void Show(const Ref<GameObject>& o, bool on);

// Whether the game has a scene of this name.
bool SceneAvailable(std::string_view scene);

}  // namespace kravix
