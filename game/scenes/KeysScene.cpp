/*
 * Builds the case screen and wires it to a keyses component. The main part holds the case picture,
 * a masked strip for prizes and the open controls; the prize display, the contents list and the
 * no-money message are added to the canvas afterwards and so lie above it. The builder creates
 * empty texts and containers and stores them in the component's fields, and the buttons call back
 * into the component through On().
 */
#include "game/scenes/KeysScene.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiFactory.h"
#include "game/common/BoxChoice.h"
#include "game/economy/Pictures.h"
#include "game/economy/keyses.h"
#include "game/menus/MenuScreen.h"
#include "game/menus/MenuStyle.h"

namespace kravix {
namespace {

// A call on the screen's controller for as long as it lives.
template <class F>
auto On(keyses* k, F f) {
    // The lambda stores a Ref and looks it up at each click, so a handler that outlives the
    // controller does nothing. The action receives a reference and needs no null check of its own.
    return [ref = Ref<keyses>(k), f] {
        if (keyses* c = ref.get()) f(*c);
    };
}

// The pointer over the strip: an orange line with a notch at each end.
GameObject* Pointer(Transform* parent) {
    RectTransform* root = UiFactory::CreateRect("line", parent, {0, 0}, {40, 290});
    UiFactory::CreateImage("bar", root->transform(), {}, {6, 280}, nullptr, Color(kMenuAccent))
        ->raycastTarget = false;
    for (float y : {-140.0f, 140.0f}) {
        Image* notch = UiFactory::CreateImage("notch", root->transform(), {0, y}, {30, 14}, nullptr,
                                              Color(kMenuAccent));
        notch->raycastTarget = false;
    }
    return root->gameObject();
}

}  // namespace

keyses* BuildKeysScene() {
    MenuFrameSetup setup;
    setup.titleRu = "Кейсы";
    setup.titleEn = "Cases";
    setup.backScene = "shop";
    MenuFrame menu = BuildMenuFrame(setup);
    Transform* screen = menu.canvas->transform();
    Transform* c = menu.content;
    auto* k = GameObject::Create("keys")->AddComponent<keyses>();
    // A frame may come without a back button. Its existing listeners are removed first, so that a
    // click runs Back() alone and not also whatever the frame attached.
    if (menu.back) {
        menu.back->onClick.RemoveAllListeners();
        menu.back->onClick.AddListener(On(k, [](keyses& s) { s.Back(); }));
    }

    // The picture is chosen from BoxChoice::boxId while the screen is being built, so the case
    // must be selected before this scene is loaded; a later change of the id does not reach this
    // image.
    Image* art =
        UiFactory::CreateImage("case", c, {-330, 320}, {130, 130},
                               EconomyPicture("shop/keys/" + std::to_string(BoxChoice::boxId)));
    art->preserveAspect = true;
    k->keysName =
        UiFactory::CreateText("keysName", c, {90, 320}, {700, 70}, "", 46, TextAnchor::MiddleLeft);

    // The strip runs across the whole screen under a mask, with the pointer in the middle.
    Image* band = UiFactory::CreateImage("strip", c, {0, 80}, {0, 260}, nullptr,
                                         Color(0.02f, 0.03f, 0.05f, 0.72f));
    // Anchors at 0 and 1 tie both side edges to the parent, so a sizeDelta width of 0 means
    // exactly the parent's width. The height has a single anchor line, so 260 is the real height.
    RectTransform* br = band->rectTransform();
    br->anchorMin = {0.0f, 0.5f};
    br->anchorMax = {1.0f, 0.5f};
    br->sizeDelta = {0.0f, 260.0f};
    band->gameObject()->AddComponent<RectMask2D>();
    RectTransform* strip = UiFactory::CreateRect("itemsParent", band->transform(), {}, {10, 220});
    // Anchored to the middle of the band with the pivot on its own left edge, so the anchored x is
    // the distance from the band's centre to the start of the strip. Moving x scrolls the prizes
    // under the pointer, beginning at keyses::kStart.
    strip->anchorMin = strip->anchorMax = {0.5f, 0.5f};
    strip->pivot = {0.0f, 0.5f};
    strip->SetAnchoredPosition({keyses::kStart, 0.0f});
    k->itemsParent = strip;
    // Created after the strip, so the pointer is drawn over the prizes.
    k->line = Pointer(band->transform());

    k->priceT = UiFactory::CreateText("priceT", c, {0, -110}, {900, 56}, "", 36);
    Button* open =
        MenuButton("openBut", c, {0, -210}, {420, 100}, "Открыть", "Open", ButtonLook::Primary, 42);
    open->onClick.AddListener(On(k, [](keyses& s) { s.OpenCase(true); }));
    k->openBut = open->gameObject();
    // This group takes the same place as the open button, at {0, -210}, so the two are meant to be
    // shown in turn. It starts hidden, and the skip button inside it appears and disappears with
    // it.
    RectTransform* opening = UiFactory::CreateRect("openT", c, {0, -210}, {600, 100});
    MenuLabel("Text", opening->transform(), {-110, 0}, {360, 80}, "Открывается...", "Opening...",
              34);
    Button* skip = MenuButton("skip", opening->transform(), {190, 0}, {220, 84}, "Пропустить",
                              "Skip", ButtonLook::Normal, 30);
    skip->onClick.AddListener(On(k, [](keyses& s) { s.SkipOpen(); }));
    k->openT = opening->gameObject();
    k->openT->SetActive(false);

    Button* info = MenuButton("info", c, {-560, -340}, {420, 84}, "Содержимое кейса",
                              "Case contents", ButtonLook::Normal, 30);
    info->onClick.AddListener(On(k, [](keyses& s) { s.OpenInfo(); }));
    Button* free = MenuButton("contract", c, {560, -340}, {420, 84}, "Бесплатная валюта",
                              "Free currency", ButtonLook::Normal, 30);
    free->onClick.AddListener(On(k, [](keyses& s) { s.LoadContracts(); }));

    // The prize display over the screen.
    Image* end =
        UiFactory::CreateImage("endScene", screen, {}, {}, nullptr, Color(0.0f, 0.0f, 0.0f, 0.7f));
    end->rectTransform()->Stretch();
    Image* endPanel = MenuDialog("panel", end->transform(), {760, 720});
    Transform* ep = endPanel->transform();
    MenuLabel("title", ep, {0, 300}, {700, 70}, "Ваша награда", "Your prize", 44);
    RectTransform* slot = UiFactory::CreateRect("prize", ep, {0, 50}, {300, 300});
    k->endPrize = slot;
    Button* again = MenuButton("again", ep, {-170, -270}, {300, 90}, "Открыть ещё", "Open again",
                               ButtonLook::Primary, 34);
    // Passes false, where the main open button passes true, so OpenCase can tell a repeat from the
    // prize display apart from a first opening.
    again->onClick.AddListener(On(k, [](keyses& s) { s.OpenCase(false); }));
    Button* close = MenuButton("close", ep, {170, -270}, {300, 90}, "Закрыть", "Close");
    close->onClick.AddListener(On(k, [](keyses& s) { s.CloseEnd(); }));
    k->endScene = end->gameObject();
    k->endScene->SetActive(false);

    // The list of possible prizes.
    Image* infoBack = UiFactory::CreateImage("infoPanel", screen, {}, {}, nullptr,
                                             Color(0.0f, 0.0f, 0.0f, 0.75f));
    infoBack->rectTransform()->Stretch();
    auto* closer = infoBack->gameObject()->AddComponent<infoClose>();
    Image* infoBox = MenuDialog("panel", infoBack->transform(), {1620, 820});
    MenuLabel("title", infoBox->transform(), {0, 360}, {1000, 60}, "Можно получить", "You can win",
              40);
    RectTransform* list = UiFactory::CreateRect("infoPrizeParent", infoBox->transform(), {}, {});
    // Anchor and pivot are both at the top centre, so the list hangs from a fixed top edge and any
    // added height goes downwards. With a dialog 820 high the top is 410 - 90 = 320, just under
    // the title, which ends at 330.
    list->anchorMin = list->anchorMax = {0.5f, 1.0f};
    list->pivot = {0.5f, 1.0f};
    list->sizeDelta = {1540, 240};
    list->SetAnchoredPosition({0, -90});
    k->infoPrizeParent = list;
    Button* shut =
        MenuButton("close", infoBox->transform(), {0, -350}, {300, 84}, "Закрыть", "Close");
    // Closing goes through the infoClose component on the backdrop, not through keyses, hence a
    // Ref of its own.
    shut->onClick.AddListener([ref = Ref<infoClose>(closer)] {
        if (ref) ref->close();
    });
    k->infoPanel = infoBack->gameObject();
    k->infoPanel->SetActive(false);

    // Added last, so the message lies over the prize display and the contents list too.
    k->noMoney = CreateMessagePanel(screen);
    return k;
}

}  // namespace kravix
