/*
 * Puts the shop screen together: a menu frame that leads back to "main", the controller object,
 * and a shelf and popup panels whose parts are stored in the controller's fields. Tab, item and
 * buy clicks are passed straight on to the controller, which does the work.
 */
#include "game/scenes/ShopScene.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "game/economy/ScreenTexts.h"
#include "game/economy/shop.h"
#include "game/menus/MenuScreen.h"

namespace kravix {

shop* BuildShopScene() {
    MenuFrameSetup setup;
    setup.titleRu = "Магазин";
    setup.titleEn = "Shop";
    setup.backScene = "main";
    MenuFrame menu = BuildMenuFrame(setup);
    Transform* screen = menu.canvas->transform();
    GameObject* controller = GameObject::Create("shop");
    auto* s = controller->AddComponent<shop>();
    // The callbacks outlive this function, so they hold a Ref and test it before each call.
    Ref<shop> self = s;
    Shelf f = BuildShelf(
        menu.content, {kBoxesTabText, kShopSkinsTabText, kCasesTabText},
        [self](int32_t n) {
            if (self) self->set(n);
        },
        [self](int32_t i) {
            if (self) self->navigBut(i);
        },
        84.0f, {1240, 800}, {240, 122});
    f.grid->constraintCount = 5;
    s->classBut = f.classBut;
    s->butNavig = f.tabs;
    s->scroll = f.scroll;
    s->zona = f.content;
    s->grid = f.grid;
    s->buyPanel = CreateBuyPanel(screen, kBuySkinText, [self] {
        if (self) self->buySkin();
    });
    s->noMoney = CreateMessagePanel(screen);
    s->notif = CreatePurchaseNotice(screen);
    return s;
}

}  // namespace kravix
