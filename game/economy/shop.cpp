/*
 * Fills the shop list with the offers of one tab, narrows them to a class and carries out a click
 * on an offer. navigBut() rebuilds the box map from the catalogue, and set() then only hides or
 * shows its entries. A click goes through shopButton::Click() to kravix(), which changes scene or,
 * for a skin, opens the purchase panel that buySkin() later acts on. The grid must be fitted
 * before a tab is built, since offers take their size from it.
 */
#include "game/economy/shop.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/UiFactory.h"
#include "game/common/BoxChoice.h"
#include "game/common/ShopState.h"
#include "game/economy/Inventory.h"
#include "game/economy/Pictures.h"
#include "game/economy/ScreenTexts.h"
#include "game/profile/gameData.h"

namespace kravix {
namespace {

// The skins of class cl the player owns for good, by catalogue number.
std::vector<int32_t> OwnedSkins(int32_t cl) {
    // An item counts as owned for good when its count is exactly the text "0". If the class's file
    // can't be loaded the list is empty, and skinCr() then puts all skins of that class on offer.
    std::vector<int32_t> owned;
    ScladData data;
    if (!data.WeapLoad(std::string(ClassName(cl)) + "Skins",
                       gameData::Set(cl).Get("skin").value_or(0)))
        return owned;
    for (pugi::xml_node item : data.weaponData.document_element().children("item"))
        if (std::string_view(item.child("count").text().get()) == "0")
            owned.push_back(ItemInt(item, "skin", -1));
    return owned;
}

}  // namespace

void shopButton::Click() {
    // The id passed on is the offer's key in the box map: a running number for skins, the
    // catalogue id for boxes and cases.
    GameObject* go = GameObject::Find("shop");
    if (shop* s = go ? go->GetComponent<shop>() : nullptr) s->kravix(price, boxName, id);
}

void shop::Start() {
    fitGrid();
    const int32_t remembered = ShopState::actS;
    const float y = ShopState::posY;
    int32_t filter = remembered;
    // One number holds both tab and filter: 0 to 4 is the box tab with that filter, 5 and up the
    // case tab with 5 added. A remembered 7 opens tab 2 with class 2. navigBut() clears act, so
    // the set() below switches the filter on instead of toggling it off.
    if (remembered > 4) {
        navigBut(2);
        filter = remembered - 5;
    } else {
        navigBut(0);
    }
    if (filter >= 1 && filter <= 4) set(filter);
    // Comes last because set() moves the list back to the top.
    if (zona) zona->SetAnchoredPosition({zona->anchoredPosition().x, y});
}

void shop::fitGrid() {
    if (!scroll || !grid) return;
    RectTransform* list = scroll->gameObject()->GetComponent<RectTransform>();
    RectTransform* area = list->parentRect();
    if (!area) return;
    // Five offers a row, as wide as the screen allows.
    const float width = std::clamp(area->size().x - 190.0f, 900.0f, 1700.0f);
    PlaceList(list, 84.0f, width);
    // An area 1290 wide gives a list of 1100; with a spacing of 10 the four gaps take 40 and each
    // cell is 212 wide. A cell and the gap below it together make one kShopRow, the row height
    // sizeGrid() counts with.
    grid->cellSize = {(width - 4 * grid->spacing.x) / 5.0f, kShopRow - grid->spacing.y};
}

void shop::Update() {
    if (Input::backKeyDown()) back();
}

void shop::back() {
    LeaveFor("main");
}

float shop::scrollY() const {
    return zona ? zona->anchoredPosition().y : 0.0f;
}

void shop::navigBut(int32_t m) {
    // Clicking the open tab again keeps its offers and filter. mode starts at -1, so the first
    // call gets through for each tab.
    if (m == mode) return;
    for (int32_t i = 0; i < 4; ++i)
        ShowClassTab(classBut[i].get(), i + 1, false);
    act = 0;
    for (int32_t i = 0; i < 3; ++i)
        if (butNavig[i]) butNavig[i]->color = i == m ? Color(kMenuAccent) : Color::white();
    mode = m;
    for (auto& [key, entry] : box)
        if (entry.second) Object::Destroy(entry.second->gameObject());
    box.clear();
    catalogue = ShopCatalogue::Load();
    if (m == 0)
        boxCr();
    else if (m == 1)
        skinCr();
    else
        CeysCreate();
}

shopButton* shop::addOffer(int32_t key, int32_t cls, std::shared_ptr<Sprite> art,
                           std::string_view name, std::string_view priceText, int32_t coin,
                           bool isNew, bool enabled) {
    const Vector2 cell = grid ? grid->cellSize : Vector2{250, 122};
    Image* back = UiFactory::CreateImage("offer", zona->transform(), {}, cell, nullptr,
                                         Color(Color32(78, 78, 78, 255)));
    auto* button = back->gameObject()->AddComponent<Button>();
    auto* offer = back->gameObject()->AddComponent<shopButton>();
    // Parts of the offer, children of its first child: picture, new marker, name, price, coin.
    Transform* t = TileFace(back, Color(0.09f, 0.1f, 0.12f, 0.92f));
    const float w = cell.x - 6, h = cell.y - 6;
    // The name across the top, the picture below it on the left, the price to its right.
    const float picture = std::min(92.0f, w * 0.36f);
    // The order in which these children are made matters: buySkin() finds the price as child 3 and
    // the coin as child 4.
    Image* pic = UiFactory::CreateImage("picture", t, {-w / 2 + 4 + picture / 2, -14},
                                        {picture, h - 40}, std::move(art));
    pic->preserveAspect = true;
    pic->raycastTarget = false;
    Image* marker = UiFactory::CreateImage("new", t, {-w / 2 + 34, h / 2 - 46}, {60, 24}, nullptr,
                                           Color(kMenuAccent));
    marker->raycastTarget = false;
    Label("Text", marker->transform(), {}, {60, 24}, "NEW", 20);
    marker->gameObject()->SetActive(isNew);
    Label("name", t, {0, h / 2 - 16}, {w - 12, 30}, name, 21);
    // With a cell of 250 by 122, w is 244 and the picture 87.84 wide. The coin then sits at
    // -12.16, and the price runs from 5.84 to 118, four short of the right edge.
    const float coinX = -w / 2 + 8 + picture + 14;
    const float priceLeft = coinX + 18;
    Label("price", t, {(priceLeft + w / 2 - 4) / 2, -14}, {w / 2 - 4 - priceLeft, h - 44},
          priceText, 20, TextAnchor::MiddleLeft,
          enabled ? Color(kMenuAccent) : Color(0.6f, 0.6f, 0.62f, 1.0f));
    Image* c = UiFactory::CreateImage("coin", t, {coinX, -14}, {26, 26},
                                      EconomyPicture("shop/coin" + std::to_string(coin)));
    c->raycastTarget = false;
    c->gameObject()->SetActive(!priceText.empty());
    offer->id = key;
    button->SetInteractable(enabled);
    button->onClick.AddListener([ref = Ref<shopButton>(offer)] {
        if (ref) ref->Click();
    });
    box[key] = {cls, offer};
    return offer;
}

void shop::boxCr() {
    for (const ShopBox& b : catalogue->boxes) {
        auto data = boxData::Load("kravix/" + std::to_string(b.id));
        if (!data) continue;
        std::string priceText;
        // The box's data names a price entry, which the catalogue resolves. Without a match the
        // text stays empty, which hides the coin, but the offer is still listed.
        if (const ShopPrice* p = catalogue->FindPrice(data->prices))
            priceText = std::to_string(p->value[0]) + std::string(ScreenText(kOneBoxText));
        const bool open = SceneAvailable("kravix");
        shopButton* o =
            addOffer(b.id, data->boxCl, EconomyPicture("shop/icon/" + std::to_string(b.id)),
                     std::string(data->name()), priceText, data->coin, b.isNew, open);
        o->boxName = std::string(data->name());
        o->price = priceText;
    }
    sizeGrid(static_cast<int32_t>(box.size()));
}

void shop::skinCr() {
    // Each class's owned skins are read once, before the loop, instead of once per skin. A skin's
    // cls must be 1 to 4, because cls - 1 indexes this array.
    std::array<std::vector<int32_t>, 4> owned;
    for (int32_t cl = 1; cl <= 4; ++cl)
        owned[cl - 1] = OwnedSkins(cl);
    int32_t key = 0;
    for (const ShopSkin& s : catalogue->skins) {
        const bool has = std::find(owned[s.cls - 1].begin(), owned[s.cls - 1].end(), s.icon) !=
                         owned[s.cls - 1].end();
        // A skin owned for good is shown as owned, not offered again.
        shopButton* o = addOffer(
            key, s.cls,
            EconomyPicture("sclad/skins/" + std::to_string(s.cls) + "/" + std::to_string(s.icon)),
            DisplayName(s), has ? ScreenText(kOwnedText) : std::to_string(s.price), s.coin, s.isNew,
            !has);
        // The skin's catalogue number travels in weapId, because the map key is only its position
        // in this list. buySkin() turns weapId and price back into numbers.
        o->boxName = DisplayName(s);
        o->price = std::to_string(s.price);
        o->weapId = std::to_string(s.icon);
        ++key;
    }
    sizeGrid(static_cast<int32_t>(box.size()));
}

void shop::CeysCreate() {
    for (const ShopBox& k : catalogue->keyses) {
        // Unlike a box, a case carries its price text itself, so no catalogue lookup is needed.
        // One whose data doesn't load is left out of the list and the count.
        auto data = boxData::Load("keys/" + std::to_string(k.id));
        if (!data) continue;
        const bool open = SceneAvailable("keys");
        shopButton* o =
            addOffer(k.id, data->boxCl, EconomyPicture("shop/keys/" + std::to_string(k.id)),
                     std::string(data->name()), data->prices, data->coin, k.isNew, open);
        o->boxName = std::string(data->name());
        o->price = data->prices;
    }
    sizeGrid(static_cast<int32_t>(box.size()));
}

void shop::sizeGrid(int32_t count) {
    shown = count;
    if (!zona) return;
    zona->SetSizeWithCurrentAnchors(RectAxis::Vertical,
                                    ListHeight(static_cast<size_t>(count), 5, kShopRow));
}

void shop::set(int32_t cl) {
    for (int32_t i = 0; i < 4; ++i)
        ShowClassTab(classBut[i].get(), i + 1, false);
    for (auto& [key, entry] : box)
        if (entry.second) entry.second->gameObject()->SetActive(true);
    int32_t count = 0;
    // Choosing the active class again clears the filter: after set(2) act is 2, and a second
    // set(2) puts it back to 0 with all entries shown.
    if (cl == act) {
        act = 0;
        count = static_cast<int32_t>(box.size());
    } else {
        if (cl >= 1 && cl <= 4) ShowClassTab(classBut[cl - 1].get(), cl, true);
        act = cl;
        for (auto& [key, entry] : box) {
            // Class -1 passes every filter.
            const bool show = entry.first == cl || entry.first == -1;
            if (entry.second) entry.second->gameObject()->SetActive(show);
            count += show;
        }
    }
    if (zona) zona->SetAnchoredPosition({zona->anchoredPosition().x, 0});
    sizeGrid(count);
}

void shop::kravix(const std::string& offerPrice, const std::string& name, int32_t id) {
    if (mode == 2) {
        // The added 5 lets Start() tell this tab from the boxes: class 3 is kept as 8 and read
        // back as 8 - 5.
        ShopState::actS = act + 5;
        BoxChoice::boxId = id;
        LeaveFor("keys");
    } else if (mode == 1) {
        auto it = box.find(id);
        if (it == box.end() || !it->second.second || !buyPanel.root) return;
        const shopButton& offer = *it->second.second;
        buyPanel.picture->sprite =
            EconomyPicture("sclad/skins/" + std::to_string(it->second.first) + "/" + offer.weapId);
        buyPanel.name->SetText(name);
        buyPanel.price->SetText(offerPrice);
        buyPanel.coin->sprite = EconomyPicture("shop/coin2");
        // This member keeps the map key for buySkin(); BoxChoice::boxId is separate and carries a
        // chosen box or case to the next scene.
        boxId = id;
        buyPanel.root->SetActive(true);
    } else {
        BoxChoice::boxId = id;
        ShopState::actS = act;
        ShopState::posY = scrollY();
        LeaveFor("kravix");
    }
}

void shop::buySkin() {
    auto it = box.find(boxId);
    if (it == box.end() || !it->second.second) return;
    const shopButton& offer = *it->second.second;
    price = IntText(offer.price).value_or(0);
    const Purchase p = BuySkin(it->second.first, IntText(offer.weapId).value_or(-1), price);
    if (buyPanel.root) buyPanel.root->SetActive(false);
    if (p == Purchase::LoadFailed) {
        ShowErrorPanel();
        return;
    }
    if (p != Purchase::Bought) {
        noMoney.Show(PurchaseMessage(p));
        return;
    }
    if (GameObject* ui = GameObject::Find("UI")) ui->SendMessage("updText");
    if (notif) notif->Play(ScreenText(kSkinBoughtText));
    // The bought skin is no longer on offer.
    if (auto* button = it->second.second->gameObject()->GetComponent<Button>())
        button->SetInteractable(false);
    // The tile is changed in place rather than rebuilt with the tab, so filter and scroll position
    // stay as they are.
    if (Transform* inner = it->second.second->transform()->GetChild(0))
        if (Transform* priceText = inner->GetChild(3))
            if (auto* t = priceText->gameObject()->GetComponent<Text>())
                t->SetText(ScreenText(kOwnedText));
    if (Transform* inner = it->second.second->transform()->GetChild(0))
        if (Transform* coin = inner->GetChild(4)) coin->gameObject()->SetActive(false);
}

}  // namespace kravix
