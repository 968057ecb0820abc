/*
 * Builds the loot-box screen around one kravixMain component, in sections: the machine, the buy
 * stand, the round's results, the bonus round and the prize list. Each section creates its objects
 * and stores them in the component's fields, indexed by box number, so slot i of the lamps,
 * prices, falling boxes and results belongs to the same box. Boxes, tiles and panels are made once
 * and hidden, ready to be shown and filled later. Buttons reach the component through On(), and
 * the machine's own shape sets the size of the glass and of the boxes.
 */
#include "game/scenes/KravixScene.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiFactory.h"
#include "game/common/BoxChoice.h"
#include "game/economy/Pictures.h"
#include "game/economy/PrizeView.h"
#include "game/economy/kravixMain.h"
#include "game/menus/MenuScreen.h"
#include "game/menus/MenuStyle.h"

namespace kravix {
namespace {

// What a prize tile holds before a round fills it.
const CasePrize kEmptyPrize{"kravix/box", {}};

template <class F>
auto On(kravixMain* k, F f) {
    // The Ref is checked at every click, so a handler left behind after the controller is
    // destroyed does nothing.
    return [ref = Ref<kravixMain>(k), f] {
        if (kravixMain* c = ref.get()) f(*c);
    };
}

Image* Dimmer(std::string name, Transform* parent, float alpha) {
    Image* d = UiFactory::CreateImage(std::move(name), parent, {}, {}, nullptr,
                                      Color(0.0f, 0.0f, 0.0f, alpha));
    // With the canvas as parent, stretching makes the dark layer fill the screen whatever its
    // size; the panels that use it hang their contents on it, so hiding the layer hides them all.
    d->rectTransform()->Stretch();
    return d;
}

// The machine on the left: the cabinet, its glass chamber where boxes fall, the slot lamps.
void BuildMachine(Transform* c, kravixMain* k) {
    Image* cabinet = UiFactory::CreateImage("machine", c, {-430, -20}, {500, 750},
                                            EconomyPicture("kravix/machine"));
    cabinet->raycastTarget = false;
    // The shape comes from the machine inside the controller, so the drawn chamber and boxes have
    // the same measures as that machine. Layout changes to the glass belong there and not here.
    const MachineShape& shape = k->machine.shape();
    // The glass sits above the cabinet's middle; boxes are drawn inside it under a mask.
    Image* glass =
        UiFactory::CreateImage("chamber", cabinet->transform(), {0, 43},
                               {shape.width, shape.height}, nullptr, Color(0.0f, 0.0f, 0.0f, 0.0f));
    glass->gameObject()->AddComponent<RectMask2D>();
    glass->raycastTarget = false;
    k->chamber = glass->rectTransform();
    // The whole pool of boxes is created up front, each at the drop point and inactive. Pool place
    // i and the box's own index must stay equal, since index and owner are what a box has to tell
    // which one it is and whom it belongs to.
    for (int32_t i = 0; i < kBoxesPerRound; ++i) {
        // The glow first, so that it lies behind the box.
        RectTransform* b = UiFactory::CreateRect("box" + std::to_string(i), glass->transform(),
                                                 shape.drop, {shape.box, shape.box});
        // At 1.8 times the box size the glow reaches 0.4 of a box beyond every side, which is what
        // shows around the picture drawn over it.
        Image* glow = UiFactory::CreateImage(
            "LightPrefab", b->transform(), {}, {shape.box * 1.8f, shape.box * 1.8f},
            EconomyPicture("kravix/glow"), Color(1.0f, 0.8f, 0.2f, 0.85f));
        glow->raycastTarget = false;
        UiFactory::CreateImage("picture", b->transform(), {}, {shape.box, shape.box},
                               EconomyPicture("kravix/box"))
            ->raycastTarget = false;
        auto* box = b->gameObject()->AddComponent<kravixBox>();
        box->index = i;
        box->owner = k;
        k->boxPool[static_cast<size_t>(i)] = b;
        b->gameObject()->SetActive(false);
    }
    for (int32_t i = 0; i < kBoxesPerRound; ++i) {
        // The lamps are children of the cabinet and not of the glass, so the mask does not cut
        // them. Their x runs -128, -64, 0, 64, 128 for five boxes; another count per round would
        // leave the row off centre.
        Image* lamp = UiFactory::CreateImage("light" + std::to_string(i), cabinet->transform(),
                                             {-128.0f + 64.0f * i, -222}, {44, 44},
                                             EconomyPicture("kravix/lamp0"));
        lamp->raycastTarget = false;
        k->lights[static_cast<size_t>(i)] = lamp;
    }
}

// The buy stand on the right: name, preview of the best prizes, the five prices, the buttons.
void BuildStand(Transform* c, kravixMain* k) {
    Image* stand = MenuPanel("stand", c, {360, -10}, {860, 800});
    Transform* s = stand->transform();
    // The stand is kept as one object so that everything on it can be shown or hidden together.
    k->stand = stand->gameObject();
    UiFactory::CreateImage("accent", s, {0, 394}, {836, 6}, nullptr, Color(kMenuAccent));
    // The box picture is fixed at build time from BoxChoice::boxId, so the id has to be set before
    // the scene loads.
    Image* art =
        UiFactory::CreateImage("box", s, {-300, 300}, {150, 150},
                               EconomyPicture("shop/icon/" + std::to_string(BoxChoice::boxId)));
    art->preserveAspect = true;
    k->boxName =
        UiFactory::CreateText("boxName", s, {90, 320}, {600, 70}, "", 44, TextAnchor::MiddleLeft);
    MenuLabel("can win", s, {90, 262}, {600, 44}, "Можно выиграть:", "You can win:", 28,
              TextAnchor::MiddleLeft);
    // The number of slots follows the size of the controller's preview array, but the start of
    // -367.5 with a step of 105 centres a row of eight: the last lies at -367.5 + 735 = 367.5.
    for (size_t i = 0; i < k->preview.size(); ++i) {
        Image* frame = UiFactory::CreateImage("slot", s, {-367.5f + 105.0f * i, 150}, {96, 96},
                                              nullptr, Color(0.1f, 0.12f, 0.16f, 0.9f));
        frame->raycastTarget = false;
        Image* pic = UiFactory::CreateImage("preview", frame->transform(), {}, {88, 88});
        pic->preserveAspect = true;
        pic->raycastTarget = false;
        // The mark is a child of the prize picture, so hiding the picture hides its mark as well,
        // while the frame behind stays.
        Image* forever = UiFactory::CreateImage("forever", pic->transform(), {30, 30}, {30, 30},
                                                EconomyPicture("sclad/count0"));
        forever->raycastTarget = false;
        k->preview[i] = pic;
    }
    MenuLabel("prices caption", s, {0, 55}, {800, 40}, "Цена ящика в раунде",
              "Price of each box in a round", 26);
    for (int32_t i = 0; i < kBoxesPerRound; ++i) {
        // Columns are 160 apart from -320, so five of them end at 320 and stay centred on the
        // stand. The number and the price below it share this x.
        const float x = -320.0f + 160.0f * i;
        Label("n", s, {x, 10}, {140, 36}, std::to_string(i + 1), 24, TextAnchor::MiddleCenter,
              Color(0.7f, 0.72f, 0.76f, 1.0f));
        // Left empty here, because prices are filled in through the controller's priceT fields.
        k->priceT[static_cast<size_t>(i)] = Label("price", s, {x, -26}, {150, 40}, "", 30);
    }
    k->priceCoin =
        UiFactory::CreateImage("coin", s, {-150, -100}, {50, 50}, EconomyPicture("shop/coin0"));
    k->priceCoin->raycastTarget = false;
    k->mainPrice = Label("mainPrice", s, {10, -100}, {260, 60}, "", 46, TextAnchor::MiddleLeft,
                         Color(kMenuAccent));
    Button* buy = MenuButton("buy", s, {-200, -200}, {360, 100}, "Купить ящик", "Buy a box",
                             ButtonLook::Primary, 36);
    buy->onClick.AddListener(On(k, [](kravixMain& m) { m.BuyTouch(); }));
    // The field takes the button's object, not the Button, so it can be switched on and off as a
    // whole.
    k->buyLight = buy->gameObject();
    Button* open =
        MenuButton("open", s, {200, -200}, {360, 100}, "Открыть", "Open", ButtonLook::Primary, 36);
    open->onClick.AddListener(On(k, [](kravixMain& m) { m.OpenTouch(); }));
    k->openLight = open->gameObject();
    // Buying comes first: at the start the buy button is visible and the open button is not.
    k->openLight->SetActive(false);
    Button* info =
        MenuButton("info", s, {-200, -325}, {360, 84}, "Призы", "Prizes", ButtonLook::Normal, 30);
    info->onClick.AddListener(On(k, [](kravixMain& m) { m.openInfo(); }));
    Button* free = MenuButton("contract", s, {200, -325}, {360, 84}, "Бесплатная валюта",
                              "Free currency", ButtonLook::Normal, 28);
    free->onClick.AddListener(On(k, [](kravixMain& m) { m.LoadKontrakts(); }));
}

void BuildResults(Transform* screen, kravixMain* k) {
    // Hung on the canvas, so the results cover the machine and the stand while they are shown.
    Image* back = Dimmer("results", screen, 0.72f);
    k->resultsBack = back->gameObject();
    MenuLabel("title", back->transform(), {0, 350}, {900, 70}, "Ваши призы", "Your prizes", 46);
    for (int32_t i = 0; i < kBoxesPerRound; ++i) {
        // Columns are 290 wide and 310 apart, which leaves gaps of 20; five of them run from -620
        // to 620.
        Image* box = UiFactory::CreateImage("open" + std::to_string(i), back->transform(),
                                            {-620.0f + 310.0f * i, 0}, {290, 600}, nullptr,
                                            Color(0.06f, 0.08f, 0.12f, 0.9f));
        box->raycastTarget = false;
        k->openBoxes[static_cast<size_t>(i)] = box->rectTransform();
        // The first tier's prize large on top, the second and third below it, each after a plus.
        OpenBox& slot = k->openSlots[static_cast<size_t>(i)];
        // Centre and size of each tile inside the column. The lower two are moved 16 to the right
        // to make room for the plus: their left edge is 16 - 110 = -94, and the plus ends at -123
        // + 15 = -108.
        const struct {
            Vector2 at, size;
        } rows[] = {{{0, 130}, {220, 220}}, {{16, -95}, {220, 120}}, {{16, -225}, {220, 120}}};
        for (size_t row = 0; row < 3; ++row) {
            // Tiles get a placeholder prize with a count of 0 and stay hidden, so they must be
            // filled before they are shown.
            slot.tiles[row] = CreatePrizeTile("prize" + std::to_string(row + 1), box->transform(),
                                              rows[row].at, rows[row].size, kEmptyPrize, 0, "");
            slot.tiles[row].root->gameObject()->SetActive(false);
            // The first row has no plus, so the plus array is one shorter and is indexed by row -
            // 1: rows 1 and 2 use places 0 and 1.
            if (row == 0) continue;
            Text* plus = Label("plusPref", box->transform(), {-123, rows[row].at.y}, {30, 40}, "+",
                               36, TextAnchor::MiddleCenter, Color(kMenuAccent));
            slot.plus[row - 1] = plus->gameObject();
            plus->gameObject()->SetActive(false);
        }
        // Three levels are hidden separately: the tiles with their pluses, the column, and the
        // whole backdrop. To make a prize visible, all three have to be switched on.
        box->gameObject()->SetActive(false);
    }
    k->resultList = Label("resultList", back->transform(), {0, -345}, {1560, 60}, "", 22);
    Button* ok = MenuButton("ok", back->transform(), {0, -430}, {320, 96}, "Забрать", "Collect",
                            ButtonLook::Primary, 38);
    ok->onClick.AddListener(On(k, [](kravixMain& m) { m.Ok(); }));
    back->gameObject()->SetActive(false);
}

// Every slot holds a closed box and, over it in the same 250 by 250 square, a hidden prize tile.
// The click goes from the box's Button to the boxClick on the slot, which knows its number n and
// its owner.
void BuildBonus(Transform* screen, kravixMain* k) {
    Image* back = Dimmer("bonusPanel", screen, 0.78f);
    Transform* b = back->transform();
    MenuLabel("title", b, {0, 360}, {1000, 80}, "Бонусный раунд", "Bonus round", 56);
    for (int32_t i = 0; i < kBoxesPerRound; ++i) {
        RectTransform* slot = UiFactory::CreateRect("bonus" + std::to_string(i), b,
                                                    {-560.0f + 280.0f * i, 40}, {250, 250});
        Image* pic = UiFactory::CreateImage("box", slot->transform(), {}, {250, 250},
                                            EconomyPicture("kravix/gold"));
        auto* button = pic->gameObject()->AddComponent<Button>();
        auto* click = slot->gameObject()->AddComponent<kravix::boxClick>();
        // The number has to match the slot's place in bonusBoxes and bonusTiles, as it is how a
        // click says which box was picked.
        click->n = i;
        click->owner = k;
        // Captures the click component by Ref and not the loop variable, so each button keeps its
        // own box.
        button->onClick.AddListener([ref = Ref<kravix::boxClick>(click)] {
            if (ref) ref->Click();
        });
        k->bonusBoxes[static_cast<size_t>(i)] = slot;
        PrizeTile& shown = k->bonusTiles[static_cast<size_t>(i)];
        // Created after the box picture, so once shown it covers the box.
        shown = CreatePrizeTile("prize", slot->transform(), {}, {250, 250}, kEmptyPrize, 0, "");
        shown.root->gameObject()->SetActive(false);
    }
    // The field keeps the label's object and not the text, since the hint is switched as a whole.
    k->bonusHint = MenuLabel("hint", b, {0, -200}, {1200, 60}, "Выберите один из ящиков",
                             "Pick one of the boxes", 40)
                       ->gameObject();
    RectTransform* result = UiFactory::CreateRect("result", b, {0, -260}, {800, 200});
    Button* ok = MenuButton("ok", result->transform(), {0, -40}, {320, 96}, "Забрать", "Collect",
                            ButtonLook::Primary, 38);
    ok->onClick.AddListener(On(k, [](kravixMain& m) { m.BonusOk(); }));
    k->bonusResult = result->gameObject();
    k->bonusPanel = back->gameObject();
    k->bonusPanel->SetActive(false);
}

void BuildInfo(Transform* screen, kravixMain* k) {
    Image* back = Dimmer("infoPanel", screen, 0.75f);
    Image* box = MenuDialog("panel", back->transform(), {1500, 900});
    MenuLabel("title", box->transform(), {0, 410}, {1000, 60}, "Призы ящика", "Box prizes", 40);
    RectTransform* list = UiFactory::CreateRect("infoPrizeParent", box->transform(), {}, {});
    // Hung from the top centre, so the list keeps its top edge when its height changes. In a
    // dialog 900 high that edge is 450 - 70 = 380, exactly where the title ends.
    list->anchorMin = list->anchorMax = {0.5f, 1.0f};
    list->pivot = {0.5f, 1.0f};
    list->sizeDelta = {1460, 740};
    list->SetAnchoredPosition({0, -70});
    k->infoParent = list;
    Button* shut = MenuButton("close", box->transform(), {0, -395}, {300, 80}, "Закрыть", "Close");
    // The same openInfo() call that the stand's prize button makes, so the method has to serve for
    // both showing and hiding the list.
    shut->onClick.AddListener(On(k, [](kravixMain& m) { m.openInfo(); }));
    k->infoPanel = back->gameObject();
    k->infoPanel->SetActive(false);
}

}  // namespace

kravixMain* BuildKravixScene() {
    MenuFrameSetup setup;
    setup.titleRu = "Ящики";
    setup.titleEn = "Boxes";
    setup.backScene = "shop";
    MenuFrame menu = BuildMenuFrame(setup);
    Transform* screen = menu.canvas->transform();
    // The controller is created before the sections, because BuildMachine already reads the
    // machine shape from it and all of them write into its fields.
    auto* k = GameObject::Create("kravix")->AddComponent<kravixMain>();
    if (menu.back) {
        // The frame's listeners are removed so that leaving the screen goes through back() alone.
        menu.back->onClick.RemoveAllListeners();
        menu.back->onClick.AddListener(On(k, [](kravixMain& m) { m.back(); }));
    }
    BuildMachine(menu.content, k);
    BuildStand(menu.content, k);
    // The order of these calls is the drawing order on the canvas: the bonus round lies over the
    // results, the prize list over both, and the no-money message on top of them.
    BuildResults(screen, k);
    BuildBonus(screen, k);
    BuildInfo(screen, k);
    k->NoMoney = CreateMessagePanel(screen);
    // The load-error panel's button leads back to the shop.
    if (menu.errorPanel)
        if (Button* ok = menu.errorPanel->GetComponentInChildren<Button>(true))
            ok->onClick.AddListener(On(k, [](kravixMain& m) { m.ErrorOk(); }));
    return k;
}

}  // namespace kravix
