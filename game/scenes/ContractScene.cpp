/*
 * Builds the rewards screen: two cards of the same shape side by side, one for the daily bonus and
 * one for watching an ad. RewardCard lays out a card and hands back the parts that change later,
 * and BuildContractScene stores them in the fields of the Constracts component. Clicks travel the
 * other way, from the card buttons into that component's methods.
 */
#include "game/scenes/ContractScene.h"

#include "engine/core/GameObject.h"
#include "engine/ui/UiFactory.h"
#include "game/economy/Constracts.h"
#include "game/economy/Pictures.h"
#include "game/menus/MenuScreen.h"
#include "game/menus/MenuStyle.h"

namespace kravix {
namespace {

// Carries the changeable parts of a card from RewardCard to the controller's fields; nothing here
// owns them.
struct Card {
    Button* button = nullptr;
    Text* label = nullptr;
    GameObject* second = nullptr;  // the marker or the loading indicator
};

// One reward: a panel with a picture, a caption, what it pays and its button.
Card RewardCard(Transform* parent, float x, const char* name, const char* picture, const char* ru,
                const char* en, const int32_t (&pays)[3], const char* butRu, const char* butEn) {
    Image* panel = MenuPanel(name, parent, {x, 10}, {700, 640});
    Transform* p = panel->transform();
    UiFactory::CreateImage("accent", p, {0, 314}, {676, 6}, nullptr, Color(kMenuAccent));
    Image* glow =
        UiFactory::CreateImage("glow", p, {0, 170}, {300, 300}, EconomyPicture("kravix/glow"),
                               Color(1.0f, 0.55f, 0.15f, 0.8f));
    // The glow is decoration, so it is kept out of pointer hits. It is 300 wide against the
    // picture's 190, which leaves a halo of 55 on each side.
    glow->raycastTarget = false;
    Image* art =
        UiFactory::CreateImage("picture", p, {0, 170}, {190, 190}, EconomyPicture(picture));
    art->preserveAspect = true;
    MenuLabel("caption", p, {0, 30}, {640, 60}, ru, en, 40);
    // What it pays, one currency a row with its coin.
    float y = -40;
    // The index into pays also selects the coin picture. A zero amount takes no row and leaves no
    // gap, because y moves down after a row is drawn: three non-zero amounts sit at -40, -94 and
    // -148, while the daily card, with 0 in last place, stops at -94 at the latest.
    for (int32_t coin = 0; coin < 3; ++coin) {
        if (pays[coin] == 0) continue;
        UiFactory::CreateImage("coin", p, {-90, y}, {44, 44},
                               EconomyPicture("shop/coin" + std::to_string(coin)));
        Text* t =
            UiFactory::CreateText("pays", p, {40, y}, {220, 50}, "+" + std::to_string(pays[coin]),
                                  34, TextAnchor::MiddleLeft);
        t->color = Color(kMenuAccent);
        y -= 54;
    }
    Card card;
    card.button =
        MenuButton("button", p, {0, -250}, {520, 100}, butRu, butEn, ButtonLook::Primary, 34);
    card.label = card.button->gameObject()->GetComponentInChildren<Text>();
    // The label's parent's second child.
    Image* second = UiFactory::CreateImage("second", card.button->transform(), {220, 0}, {48, 48},
                                           EconomyPicture("kravix/lamp1"));
    second->raycastTarget = false;
    card.second = second->gameObject();
    return card;
}

}  // namespace

Constracts* BuildContractScene() {
    MenuFrameSetup setup;
    setup.titleRu = "Награды";
    setup.titleEn = "Rewards";
    setup.backScene = "main";
    MenuFrame menu = BuildMenuFrame(setup);
    auto* k = GameObject::Create("contract")->AddComponent<Constracts>();
    // The handlers keep this reference instead of k, so a click after the component is gone does
    // nothing.
    const Ref<Constracts> self(k);
    const int32_t daily[3] = {kDailyVb, kDailyKr, 0};
    Card bonus = RewardCard(menu.content, -380, "everyDay", "shop/icon/2", "Ежедневный бонус",
                            "Daily bonus", daily, "ЗАБРАТЬ", "TAKE");
    bonus.button->onClick.AddListener([self] {
        if (self) self->EveryDayBonus();
    });
    // The marker starts hidden, unlike the loading indicator of the ad card below, which is left
    // active.
    bonus.second->SetActive(false);
    k->bonusBut = bonus.button;
    k->everyDText = bonus.label;
    k->marker = bonus.second;
    const int32_t ad[3] = {kAdVb, kAdKr, kAdCr};
    Card ads = RewardCard(menu.content, 380, "ads", "shop/keys/4", "Реклама за награду",
                          "Watch for a reward", ad, "ЗАГРУЗКА...", "LOADING...");
    ads.button->onClick.AddListener([self] {
        if (self) self->ShowAds();
    });
    // Replaces the lamp1 picture that RewardCard gives to the second child, since here that child
    // is the loading indicator and not the marker.
    ads.second->GetComponent<Image>()->sprite = EconomyPicture("kravix/lamp0");
    k->adsBut = ads.button;
    k->adsText = ads.label;
    k->loading = ads.second;
    k->notif = CreatePurchaseNotice(menu.canvas->transform());
    return k;
}

}  // namespace kravix
