#pragma once
// The shop screen ("shop"): three tabs of offers (loot boxes, skins, cases), a class filter, the
// purchase panel of a skin, and the remembered tab, filter and scroll across scene changes.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "game/economy/Catalogues.h"
#include "game/economy/ScreenKit.h"

namespace kravix {

class shop;

class shopButton : public MonoBehaviour {
  public:
    std::string boxName;
    std::string price;
    int32_t id = 0;
    std::string weapId;  // skins: the skin's catalogue number
    void Click();
};

class shop : public MonoBehaviour {
  public:
    // Offer key to (class, button).
    std::map<int32_t, std::pair<int32_t, Ref<shopButton>>> box;
    int32_t act = 0;    // class filter, 0 none
    int32_t mode = -1;  // tab: 0 boxes, 1 skins, 2 cases
    std::shared_ptr<const ShopCatalogue> catalogue;
    int32_t price = 0;
    int32_t boxId = 0;
    int32_t shown = 0;  // offers the filter lets through

    Ref<RectTransform> zona;
    Ref<GridLayoutGroup> grid;
    Ref<ScrollRect> scroll;
    std::array<Ref<Image>, 4> classBut;
    std::array<Ref<Text>, 3> butNavig;
    BuyPanel buyPanel;
    MessagePanel noMoney;
    Ref<PurchaseNotice> notif;

    void Start() override;
    void Update() override;

    void boxClick() { navigBut(0); }
    void skinsClick() { navigBut(1); }
    void keysClick() { navigBut(2); }
    void Sht() { set(1); }
    void Med() { set(2); }
    void Eng() { set(3); }
    void Snip() { set(4); }
    void back();

    void navigBut(int32_t m);
    void set(int32_t cl);
    void kravix(const std::string& offerPrice, const std::string& name, int32_t id);
    void buySkin();
    // The box list's vertical scroll.
    float scrollY() const;

  private:
    void boxCr();
    void skinCr();
    void CeysCreate();
    void sizeGrid(int32_t count);
    void fitGrid();
    shopButton* addOffer(int32_t key, int32_t cls, std::shared_ptr<Sprite> art,
                         std::string_view name, std::string_view priceText, int32_t coin,
                         bool isNew, bool enabled);
};

}  // namespace kravix
