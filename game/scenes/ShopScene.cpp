#include "game/scenes/ShopScene.h"

#include "engine/core/GameObject.h"
#include "game/economy/ScreenTexts.h"
#include "game/economy/shop.h"

namespace kravix {

shop* BuildShopScene() {
    GameObject* controller = GameObject::Create("shop");
    auto* s = controller->AddComponent<shop>();
    Ref<shop> self = s;
    MenuFrame f = BuildMenuFrame(
        true, {ScreenText(kBoxesTabText), ScreenText(kShopSkinsTabText), ScreenText(kCasesTabText)},
        [self](int32_t n) {
            if (self) self->set(n);
        },
        [self](int32_t i) {
            if (self) self->navigBut(i);
        },
        [self] {
            if (self) self->back();
        },
        190.0f, {1240, 800}, {240, 122});
    f.grid->constraintCount = 5;
    s->classBut = f.classBut;
    s->butNavig = f.tabs;
    s->scroll = f.scroll;
    s->zona = f.content;
    s->grid = f.grid;
    s->buyPanel = CreateBuyPanel(f.canvas, ScreenText(kBuySkinText), ScreenText(kBuyText),
                                 ScreenText(kCloseText), [self] {
                                     if (self) self->buySkin();
                                 });
    s->noMoney = CreateMessagePanel(f.canvas, ScreenText(kOkText));
    s->notif = CreatePurchaseNotice(f.canvas);
    CreateErrorPanel(f.canvas, ScreenText(kLoadErrorText));
    return s;
}

}  // namespace kravix
