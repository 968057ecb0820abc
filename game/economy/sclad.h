#pragma once
// The inventory screen ("sclad"): a class's loadout equipped from the owned-item files, the
// camouflages put on and bought, and the turning preview of the soldier with his weapon.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "game/economy/EntryView.h"
#include "game/economy/ScreenKit.h"
#include "game/menus/PreviewTurn.h"
#include "game/profile/ScladData.h"

namespace kravix {

struct Weapon;
struct SkinContainer;
class sclad;

// A listed weapon or skin.
class scladFrame : public MonoBehaviour {
  public:
    std::shared_ptr<const Weapon> weaponStats;  // weapon entries
    std::shared_ptr<const SkinContainer> skin;  // skin entries
    const KamoWeapon* weapKamoData = nullptr;   // the catalogue's camouflages of this weapon
    int32_t kamoAct = 0;
    int32_t id = 0;
    EntryView view;
    Ref<sclad> owner;

    void select();
};

// One camouflage of the open camouflage panel.
class kamoFrame : public MonoBehaviour {
  public:
    int32_t weapId = 0;  // the owned item's id
    int32_t kamoId = 0;
    int32_t itemId = 0;  // the weapon's catalogue number
    std::string weapImage;
    int32_t kamoName = 0;
    int32_t kamoPrice = 0;
    Ref<Image> picture;
    Ref<Text> price;
    Ref<sclad> owner;

    void touch();
};

// Turns the preview about the vertical axis while the pointer drags over it: the main menu's
// preview turn serves the inventory too.
using weaponRotate = PreviewTurn;

// A slot button: its button and the copy of the equipped entry it shows.
struct SlotButton {
    Ref<Button> button;
    Ref<Image> back;
    EntryView view;
};

class sclad : public MonoBehaviour {
  public:
    int32_t mode = 0;   // 0 weapons, 1 skins, 2 camouflages
    int32_t actF = -1;  // slot
    std::map<int32_t, Ref<scladFrame>> allWeap;
    ScladData Data;
    std::shared_ptr<const Weapon> weap;
    std::shared_ptr<const SkinContainer> skin;
    Ref<GameObject> weapObj;
    Ref<GameObject> skinObj;
    std::vector<Ref<kamoFrame>> kamoFrames;
    int32_t _weapId = 0;
    int32_t _kamoId = 0;
    // The entry of the open camouflage panel and its folder.
    Ref<scladFrame> kamoEntry;
    int32_t kamoFolder = 1;

    // Scene references.
    std::array<Ref<Image>, 4> classBut;
    std::array<SlotButton, 3> butWeapon;
    std::array<Ref<Text>, 3> butNavig;
    Ref<RectTransform> zona;
    Ref<GridLayoutGroup> grid;
    Ref<ScrollRect> scroll;
    Ref<GameObject> slotBar;
    Ref<GameObject> kamoPanel;
    Ref<RectTransform> kamoZona;
    BuyPanel kamoBuy;
    Ref<Text> kamoBuyTitle;
    MessagePanel noMoney;
    Ref<PurchaseNotice> notAnim;
    Ref<RectTransform> activeIcon;
    Ref<RectTransform> kamoActiveIcon;
    Ref<GameObject> weaponStats;
    Ref<Text> statsText;
    Ref<Transform> pers;
    Ref<GameObject> preview;
    // Said over the camouflage list while it is empty.
    Ref<GameObject> emptyHint;

    void Start() override;
    void Update() override;

    void sht() { set(1); }
    void med() { set(2); }
    void eng() { set(3); }
    void snip() { set(4); }
    void OsnovClick();
    void DopClick();
    void BbClick();
    void weapClick() { navigSel(0); }
    void skinClick() { navigSel(1); }
    void kamoClick() { navigSel(2); }
    void back();

    void set(int32_t cl);
    void weaponBut(int32_t cl, int32_t gameCl);
    void create(int32_t cl);
    void navigSel(int32_t act);
    void skins();
    void kamoLoad();
    void select(int32_t id, const KamoWeapon* kamo, int32_t kamoAct);
    void selectSkin(int32_t sId);
    void kamos(kamoFrame& frame);
    void buyKamo();

    // Listed entries in list order, and the camouflage panel's entries.
    size_t entryCount() const { return allWeap.size(); }

  private:
    void Clear();
    void selectEnd(int32_t id);
    void selectOut(int32_t id);
    void infoW(int32_t kamo, bool ow);
    void skinLoad(int32_t kamo, bool ow);
    void openKamo(scladFrame& entry, int32_t folder);
    void closeKamo();
    void kamoSet(kamoFrame& frame);
    void sizeList(size_t entries, int32_t columns, int32_t row);
    void fillSlotButton(int32_t slot, int32_t cl);
    // A new listed entry for the owned item id.
    scladFrame* addEntry(int32_t id);
    void frameWidth(int32_t columns, float width);
    Ref<scladFrame> chosen_;
};

}  // namespace kravix
