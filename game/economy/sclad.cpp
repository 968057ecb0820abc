/*
 * Runs the inventory screen, where the player looks through owned weapons, skins and camouflages
 * and equips them on a previewed soldier. `mode` selects the page (0 weapons, 1 skins, 2
 * camouflages) and `actF` the open weapon slot. Opening a page clears the list, reads the owned
 * items through `ScladData` and makes an entry per item. A tap on a weapon or skin puts its asset
 * in `weap` or `skin`, then saves the choice, moves the marks and rebuilds the preview. `infoW`
 * and `skinLoad` draw from these two fields, so they must be set before either is called.
 */
#include "game/economy/sclad.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiFactory.h"
#include "game/character/body/SkinContainer.h"
#include "game/character/body/SoldierModel.h"
#include "game/character/weapons/Weapon.h"
#include "game/common/BoxChoice.h"
#include "game/common/ShopState.h"
#include "game/economy/Catalogues.h"
#include "game/economy/Pictures.h"
#include "game/economy/ScreenTexts.h"
#include "game/profile/DataSaver.h"
#include "game/profile/gameData.h"

namespace kravix {
namespace {

// How far the camera stands from the soldier on a wide screen.
constexpr float kPreviewDistance = 4.2f;

std::shared_ptr<const Weapon> LoadWeapon(int32_t folder, int32_t n) {
    RegisterWeaponLoader();
    return Resources::Load<Weapon>("weapons/" + std::to_string(folder) + "/" + std::to_string(n));
}

std::shared_ptr<const SkinContainer> LoadSkin(int32_t cl, int32_t n) {
    RegisterSkinLoader();
    return Resources::Load<SkinContainer>("skins/" + std::to_string(cl) + "/" + std::to_string(n));
}

// Joins a prefix, a folder number and a file name: "sclad/", 2 and "7" give "sclad/2/7".
std::string Path(std::string_view a, int32_t folder, std::string_view file) {
    std::string p(a);
    p += std::to_string(folder);
    p += '/';
    p += file;
    return p;
}

// A missing id becomes -1 and not 0, because 0 is a real id: the skin list uses it for the entry
// without a skin.
int32_t ItemId(pugi::xml_node item) {
    return static_cast<int32_t>(item.attribute("id").as_int(-1));
}

}  // namespace

// The asset goes into the owner first, since the owner's `select` and `selectSkin` take the asset
// number to save from `weap` and `skin`. Entries of the camouflage page carry neither, so a tap on
// them does nothing.
void scladFrame::select() {
    if (!owner) return;
    if (weaponStats) {
        owner->weap = weaponStats;
        owner->select(id, weapKamoData, kamoAct);
    } else if (skin) {
        owner->skin = skin;
        owner->selectSkin(id);
    }
}

void kamoFrame::touch() {
    if (owner) owner->kamos(*this);
}

// Opens the weapon page for the remembered class, or class 1 if the stored number is outside 1 to
// 4. `gameClass` is zeroed first because `set` ignores a call for the class already shown.
// `frameWidth` must come before `set`, as new entries take their size from the grid.
void sclad::Start() {
    if (kamoActiveIcon) kamoActiveIcon->gameObject()->SetActive(false);
    KamoNames();
    const int32_t remembered =
        gameData::gameClass >= 1 && gameData::gameClass <= 4 ? gameData::gameClass : 1;
    gameData::gameClass = 0;
    frameWidth(2, 710);
    set(remembered);
}

void sclad::Update() {
    if (Input::backKeyDown()) back();
    // The soldier stands in the middle of the screen's free part: right of the list and left of
    // the stats, whatever the screen's shape.
    Camera* cam = Camera::main();
    // The division by the width further down also needs a camera that already has a size.
    if (!cam || !pers || !scroll) return;
    const float width = cam->pixelRect().width;
    if (width <= 0.0f) return;
    RectTransform* list = scroll->gameObject()->GetComponent<RectTransform>();
    const Rect l = list->worldRect();
    // Without a visible stats panel the free part runs to the screen's right edge.
    float right = width;
    if (weaponStats && weaponStats->activeInHierarchy())
        right = weaponStats->GetComponent<RectTransform>()->worldRect().x;
    // `at` is the middle of the free part as a share of the screen width. With a width of 1600, a
    // list from 100 to 700 and stats starting at 1300, `at` is 1000 / 1600 = 0.625 and `gap` is
    // 600 / 1600 = 0.375.
    const float at = ((l.x + l.width + right) * 0.5f) / width;
    // The lower bound keeps the distance finite when the list and the stats touch or overlap.
    const float gap = std::max(0.05f, (right - l.x - l.width) / width);
    // On a narrow screen the stand steps back until the soldier with his weapon (about a metre
    // across) fits the gap.
    const float tanHalf = std::tan(cam->fieldOfView * 0.5f * 3.14159265f / 180.0f);
    // At distance d the camera sees a width of 2 * d * tanHalf * aspect, and one unit has to fit
    // in 85% of the gap's share of it. With a 60 degree view and an aspect of 2, a gap of 0.375
    // needs about 1.4, so 4.2 stays; a gap of 0.1 needs about 5.1 and moves the stand back.
    const float dist =
        std::max(kPreviewDistance, 1.0f / (2.0f * tanHalf * cam->aspect() * gap * 0.85f));
    // Turns the screen share into a sideways offset at that distance: 0.5 gives 0, and 0.625 gives
    // a quarter of the visible half-width to the right.
    const float x = (at - 0.5f) * 2.0f * dist * tanHalf * cam->aspect();
    // The stand under the soldier moves with him.
    Transform* stand = pers->parent() ? pers->parent() : pers.get();
    // Height is left alone, and depth counts from 0 at the normal preview distance. The position
    // is written just when it has really changed, as this runs every frame.
    const Vector3 p = stand->localPosition();
    const Vector3 want{x, p.y, dist - kPreviewDistance};
    if (std::abs(p.x - want.x) > 1e-4f || std::abs(p.z - want.z) > 1e-4f)
        stand->SetLocalPosition(want);
}

void sclad::OsnovClick() {
    weaponBut(kPrimarySlot, gameData::gameClass);
}
void sclad::DopClick() {
    weaponBut(kSecondarySlot, gameData::gameClass);
}
void sclad::BbClick() {
    weaponBut(kMeleeSlot, gameData::gameClass);
}

void sclad::back() {
    LeaveFor("main");
}

// Switches the soldier class and reloads the open page for it. `gameClass` has to be stored before
// the page is filled, because `skins` and the later taps read the class from there.
void sclad::set(int32_t cl) {
    if (cl == gameData::gameClass) return;
    for (int32_t i = 0; i < 4; ++i)
        ShowClassTab(classBut[i].get(), i + 1, i + 1 == cl);
    gameData::gameClass = cl;
    if (mode == 0) {
        // `weaponBut` ignores the slot that is already open, so `actF` is moved away to force a
        // reload.
        actF = 1;
        // The weapon page keeps a soldier that already stands there, so the old class's body must
        // go for `skinLoad` to build the new one.
        if (skinObj) Object::Destroy(skinObj.get());
        skinObj = {};
        weaponBut(kPrimarySlot, cl);
    } else if (mode == 1) {
        skins();
    }
    DataSaver::Save();
}

// Opens a weapon slot: here `cl` is the slot and `gameCl` the soldier class. A call for the open
// slot does nothing, so callers that need a reload change `actF` first. `actF` is set before
// `create`, which picks its files by it.
void sclad::weaponBut(int32_t cl, int32_t gameCl) {
    if (cl == actF) return;
    for (int32_t i = 0; i < 3; ++i) {
        SlotButton& b = butWeapon[i];
        if (b.back) b.back->color = i == cl ? Color(0, 0, 0, 0.9f) : Color(Color32(1, 2, 2, 178));
        b.view.Mark(i == cl);
    }
    actF = cl;
    Clear();
    // `create` can stop at an unreadable file before it reaches the preview, and the previous
    // slot's weapon would then stay in the soldier's hand.
    if (weapObj) Object::Destroy(weapObj.get());
    weapObj = {};
    create(gameCl);
}

// Empties the list for the next page. The camouflage panel closes first, since it refers to an
// entry that is about to be destroyed.
void sclad::Clear() {
    closeKamo();
    if (emptyHint) emptyHint->SetActive(false);
    // The marker hangs under the chosen entry and would be destroyed with it, so it moves out of
    // the list before the entries go.
    if (activeIcon && zona) activeIcon->transform()->SetParent(zona->transform()->parent(), false);
    if (activeIcon) activeIcon->gameObject()->SetActive(false);
    for (auto& [id, entry] : allWeap)
        if (entry) Object::Destroy(entry->gameObject());
    allWeap.clear();
    chosen_ = {};
}

// Makes an empty, tappable cell and registers it under `id`; the caller fills in the asset and the
// view. Ids must be unique within a page: a second entry with the same id would take the first
// one's place in `allWeap`, and `Clear` would no longer reach the first.
scladFrame* sclad::addEntry(int32_t id) {
    RectTransform* r = UiFactory::CreateRect("entry", zona->transform(), {},
                                             grid ? grid->cellSize : Vector2{345, 162});
    // Fully transparent, it gives the button the whole cell as its touch area.
    Image* hit = r->gameObject()->AddComponent<Image>();
    hit->color = Color(0, 0, 0, 0);
    auto* button = r->gameObject()->AddComponent<Button>();
    auto* frame = r->gameObject()->AddComponent<scladFrame>();
    frame->owner = this;
    frame->id = id;
    allWeap[id] = frame;
    frame->view = CreateEntryView(r->transform(), grid ? grid->cellSize : Vector2{345, 162});
    // The handler keeps a `Ref`, not the bare pointer, so that a tap arriving after the entry is
    // destroyed finds nothing to call.
    button->onClick.AddListener([ref = Ref<scladFrame>(frame)] {
        if (ref) ref->select();
    });
    return frame;
}

// Fills the list for slot `actF` of class `cl`, then selects the equipped item and shows it in the
// preview. It expects `Clear` to have run.
void sclad::create(int32_t cl) {
    const Loadout& loadout = gameData::Set(cl);
    // A key the loadout doesn't hold counts as 0.
    auto value = [&](const char* key) { return loadout.Get(key).value_or(0); };
    const std::string cls(ClassName(cl));
    const SlotFiles f = FilesOfSlot(actF, cl);
    bool ok = true;
    // `Data.weaponData` holds the file loaded last, so in each branch the open slot's own file
    // comes at the end. The others are read too, and a failure in any of them stops the page with
    // the error panel.
    if (actF == kPrimarySlot)
        ok = Data.WeapLoad("pist", -1) && Data.WeapLoad("knife", -1) &&
             Data.WeapLoad(cls + "Skins", value("skin")) && Data.WeapLoad(cls, value("osnov"));
    else if (actF == kSecondarySlot)
        ok = Data.WeapLoad("knife", -1) && Data.WeapLoad(cls, value("osnov")) &&
             Data.WeapLoad(cls + "Skins", value("skin")) && Data.WeapLoad("pist", -1);
    else
        ok = Data.WeapLoad("pist", -1) && Data.WeapLoad(cls, value("osnov")) &&
             Data.WeapLoad("knife", -1);
    if (!ok || !Data.loadKamo(f.kamo)) {
        ShowErrorPanel();
        return;
    }
    // "skinW" is the number of the skin asset, while "skin" is the id of the item in the list of
    // owned skins.
    skin = LoadSkin(cl, value("skinW"));
    auto catalogue = KamoCatalogue::Load(f.catalogue);
    const int32_t selected = value(f.item.c_str());
    // The worn camouflage is stored on the item separately for each class, as "kamo1", "kamo2" and
    // so on. Pistols and knives come from files shared by the classes, so one pistol can look
    // different on two soldiers.
    const std::string kamoElement = "kamo" + std::to_string(cl);

    int32_t position = 0, row = 0;
    scladFrame* chosen = nullptr;
    for (pugi::xml_node item : Data.weaponData.document_element().children("item")) {
        const int32_t id = ItemId(item);
        scladFrame* entry = addEntry(id);
        const int32_t n = ItemInt(item, "weapon");
        entry->weaponStats = LoadWeapon(f.folder, n);
        std::string picture = Path("sclad/", f.folder, std::to_string(n));
        // Null for a weapon that has no entry in the camouflage catalogue; such a weapon shows its
        // plain picture and opens no camouflage panel.
        entry->weapKamoData = catalogue->Find(n);
        const int32_t worn = ItemInt(item, kamoElement.c_str());
        if (entry->weapKamoData)
            if (const KamoOffer* k = entry->weapKamoData->Find(worn)) {
                picture = Path("sclad/", f.folder, k->file);
                entry->kamoAct = worn;
            }
        entry->view.Show(entry->weaponStats ? DisplayName(*entry->weaponStats) : "",
                         EconomyPicture(picture), EntryDisplay(item, LocalNow()));
        // The first match wins. The list has two columns, so position 5 lies in row 2, counted
        // from 0, and the list is scrolled there.
        if (id == selected && !chosen) {
            chosen = entry;
            row = position / 2;
            weap = entry->weaponStats;
        }
        ++position;
    }
    sizeList(allWeap.size(), 2, row);
    if (chosen) {
        // `selectEnd` closes the camouflage panel, so `openKamo` has to follow it.
        selectEnd(chosen->id);
        if (chosen->weapKamoData) openKamo(*chosen, f.folder);
        infoW(chosen->kamoAct, true);
        butWeapon[actF].view.CopyFrom(chosen->view);
    } else {
        infoW(0, true);
    }
    // The primary slot is the one opened on a class change, so this is where the other two buttons
    // get the new class's items.
    if (actF == kPrimarySlot) {
        fillSlotButton(kSecondarySlot, cl);
        fillSlotButton(kMeleeSlot, cl);
    }
}

// Shows the equipped item of a slot that isn't open. It reads into its own `ScladData`, because
// `Data` must keep the open slot's files for wearing and buying camouflages. If the file or the
// item can't be found, the button stays as it was.
void sclad::fillSlotButton(int32_t slot, int32_t cl) {
    const SlotFiles f = FilesOfSlot(slot, cl);
    ScladData data;
    if (!data.WeapLoad(f.owned, -1)) return;
    pugi::xml_node item = FindItem(data.weaponData, gameData::Set(cl).Get(f.item).value_or(0));
    if (!item) return;
    const int32_t n = ItemInt(item, "weapon");
    auto weapon = LoadWeapon(f.folder, n);
    std::string picture = Path("sclad/", f.folder, std::to_string(n));
    if (const KamoWeapon* w = KamoCatalogue::Load(f.catalogue)->Find(n)) {
        const std::string element = "kamo" + std::to_string(cl);
        if (const KamoOffer* k = w->Find(ItemInt(item, element.c_str())))
            picture = Path("sclad/", f.folder, k->file);
    }
    butWeapon[slot].view.Show(weapon ? DisplayName(*weapon) : "", EconomyPicture(picture),
                              EntryDisplay(item, LocalNow()));
}

// Sets the scrolled area's height for the number of entries and shifts it by whole rows, so that
// `row` comes to the top: row 2 shifts it by twice `kScladRow`.
void sclad::sizeList(size_t entries, int32_t columns, int32_t row) {
    if (!zona) return;
    const float height = ListHeight(entries, columns, kScladRow);
    zona->SetSizeWithCurrentAnchors(RectAxis::Vertical, height);
    zona->SetAnchoredPosition({zona->anchoredPosition().x, kScladRow * static_cast<float>(row)});
}

// Marks an entry as equipped and remembers it. The camouflage panel belongs to the previous
// choice, so it closes even if `id` isn't in the list.
void sclad::selectEnd(int32_t id) {
    closeKamo();
    auto it = allWeap.find(id);
    if (it == allWeap.end() || !it->second) return;
    it->second->view.Mark(true);
    chosen_ = it->second;
    if (activeIcon) {
        // As a child of the entry the marker scrolls with it; `Clear` takes it back before the
        // entry is destroyed.
        activeIcon->transform()->SetParent(it->second->transform(), false);
        Pin(activeIcon.get(), {0.0f, 1.0f}, {20, -20});
        activeIcon->gameObject()->SetActive(true);
    }
}

void sclad::selectOut(int32_t id) {
    auto it = allWeap.find(id);
    if (it != allWeap.end() && it->second) it->second->view.Mark(false);
}

// Equips the tapped weapon, whose asset `scladFrame::select` has already put in `weap`. The marks
// move after a successful save, so a failed one leaves them on the old item.
void sclad::select(int32_t id, const KamoWeapon* kamo, int32_t kamoAct) {
    const int32_t cl = gameData::gameClass;
    const SlotFiles f = FilesOfSlot(actF, cl);
    // Read before `EquipItem`, since the loadout names the new item afterwards and the old mark
    // could no longer be found.
    const int32_t old = gameData::Set(cl).Get(f.item).value_or(0);
    const EquipResult r = EquipItem(actF, cl, id, weap ? weap->id : 0, kamoAct);
    if (r == EquipResult::Unchanged) return;
    if (r == EquipResult::SaveFailed) {
        noMoney.Show(ScreenText(kSaveFailedText));
        return;
    }
    selectOut(old);
    selectEnd(id);
    auto it = allWeap.find(id);
    if (it == allWeap.end() || !it->second) return;
    butWeapon[actF].view.CopyFrom(it->second->view);
    if (kamo) openKamo(*it->second, f.folder);
    infoW(kamoAct, true);
}

// Updates the stats and then the preview. `ow` is passed on to `skinLoad`: true swaps the weapon
// and keeps the soldier. Hiding the stats for melee also widens the free part in which `Update`
// centres the soldier.
void sclad::infoW(int32_t kamo, bool ow) {
    if (weaponStats) weaponStats->SetActive(actF != kMeleeSlot && weap != nullptr);
    if (statsText) {
        if (actF == kMeleeSlot || !weap) {
            statsText->SetText("");
        } else {
            const WeaponStat& s = weap->stats;
            // Damage is that of a whole shot: 8 pellets of 12 show as 96. Range drops its
            // fraction, so 45.9 shows as 45.
            statsText->SetText(
                std::string(ScreenText(kDamageText)) + ": " +
                std::to_string(s.damage * s.bulletAmount) + "\n" +
                std::string(ScreenText(kRangeText)) + ": " +
                std::to_string(static_cast<int>(s.dist)) + "\n" +
                std::string(ScreenText(kFireRateText)) + ": " + std::to_string(s.fireRate_s) +
                "\n" + std::string(ScreenText(kCarryText)) + ": " + std::to_string(s.maxCarrying) +
                "\n" + std::string(ScreenText(kMagazineText)) + ": " + std::to_string(s.magAmmo));
        }
    }
    skinLoad(kamo, ow);
}

// Rebuilds the weapon in the soldier's hand, and the soldier too when `ow` is false or none stands
// there yet. Without a `skin` the present body stays.
void sclad::skinLoad(int32_t kamo, bool ow) {
    if (!pers) return;
    if ((!ow || !skinObj) && skin) {
        if (skinObj) Object::Destroy(skinObj.get());
        GameObject* body = BuildSoldierModel(*skin, false, pers.get(), SoldierUse::Preview);
        skinObj = body;
        if (body)
            if (auto* anim = body->GetComponentInChildren<Animator>()) anim->Play("main");
    }
    if (weapObj) Object::Destroy(weapObj.get());
    weapObj = {};
    if (!weap || !weap->model || !skinObj) return;
    // A body without a right-hand bone still gets its weapon, attached to the preview root.
    Transform* hand = pers.get();
    if (auto* anim = skinObj->GetComponentInChildren<Animator>())
        if (Transform* bone = anim->GetBoneTransform(HumanBodyBones::RightHand)) hand = bone;
    // The camouflage id serves as an index into the model's looks, and one out of range falls back
    // to look 0: with 3 looks, id 5 gives 0. The sign is tested before the cast, which would turn
    // -1 into a huge number.
    const size_t camo = kamo >= 0 && static_cast<size_t>(kamo) < weap->model->camos.size()
                            ? static_cast<size_t>(kamo)
                            : 0;
    GameObject* model = BuildWeaponModel(*weap->model, camo, weap->weaponName, hand);
    if (model) {
        // The offsets are relative to the hand, so they are set once the model hangs under it.
        model->transform()->SetLocalPosition(weap->m_h_main.pos);
        model->transform()->SetLocalRotation(Quaternion::Euler(weap->m_h_main.rot));
    }
    weapObj = model;
}

// Shows the camouflage tiles of one weapon, starting with its own look. Closing first removes the
// previous weapon's tiles and brings the marker back to the panel.
void sclad::openKamo(scladFrame& entry, int32_t folder) {
    closeKamo();
    if (!kamoPanel || !kamoZona || !entry.weapKamoData) return;
    kamoPanel->SetActive(true);
    kamoEntry = &entry;
    kamoFolder = folder;
    const int32_t itemNo = entry.weaponStats ? entry.weaponStats->id : 0;
    auto add = [&](int32_t kamoId, std::string image, int32_t name, int32_t price) {
        Image* back = UiFactory::CreateImage("kamo", kamoZona->transform(), {}, {120, 110}, nullptr,
                                             Color(0.09f, 0.1f, 0.12f, 0.92f));
        auto* frame = back->gameObject()->AddComponent<kamoFrame>();
        auto* button = back->gameObject()->AddComponent<Button>();
        frame->owner = this;
        // Two numbers travel with a tile: `weapId` is the item's id in the owned list, used to
        // wear a camouflage, and `itemId` is the weapon's own number, used for ownership and
        // purchase.
        frame->weapId = entry.id;
        frame->itemId = itemNo;
        frame->kamoId = kamoId;
        frame->weapImage = std::move(image);
        frame->kamoName = name;
        frame->kamoPrice = price;
        frame->picture =
            UiFactory::CreateImage("picture", back->transform(), {0, 12}, {112, 64},
                                   EconomyPicture(Path("sclad/", folder, frame->weapImage)));
        frame->picture->preserveAspect = true;
        frame->picture->raycastTarget = false;
        const bool owned = kamoId == 0 || KamoOwned(Data.kamoData, itemNo, kamoId);
        frame->price = Label("price", back->transform(), {0, -38}, {112, 28},
                             owned ? "" : std::to_string(price), 22, TextAnchor::MiddleCenter,
                             Color(kMenuAccent));
        button->onClick.AddListener([ref = Ref<kamoFrame>(frame)] {
            if (ref) ref->touch();
        });
        kamoFrames.push_back(frame);
    };
    // The weapon's own look has id 0 and a picture named after the weapon's number. As it is added
    // unconditionally, `front()` below has a tile to return.
    add(0, std::to_string(itemNo), 0, 0);
    for (const KamoOffer& k : entry.weapKamoData->kamos)
        add(k.id, k.file, k.name, k.price);
    // If the worn id matches no tile, the marker goes to the weapon's own look.
    Ref<kamoFrame> marked = kamoFrames.front();
    for (auto& f : kamoFrames)
        if (f && f->kamoId == entry.kamoAct) marked = f;
    if (kamoActiveIcon && marked) {
        kamoActiveIcon->transform()->SetParent(marked->transform(), false);
        Pin(kamoActiveIcon.get(), {0.0f, 1.0f}, {6, -6});
        kamoActiveIcon->gameObject()->SetActive(true);
    }
}

void sclad::closeKamo() {
    // The marker is a child of the marked tile and must leave it before the tiles are destroyed.
    if (kamoActiveIcon && kamoPanel) {
        kamoActiveIcon->transform()->SetParent(kamoPanel->transform(), false);
        kamoActiveIcon->gameObject()->SetActive(false);
    }
    for (auto& f : kamoFrames)
        if (f) Object::Destroy(f->gameObject());
    kamoFrames.clear();
    kamoEntry = {};
    if (kamoPanel) kamoPanel->SetActive(false);
}

// Handles a tap on a tile: the worn camouflage is ignored, an owned one is put on, and another
// opens the purchase panel, whose confirmation leads to `buyKamo`.
void sclad::kamos(kamoFrame& frame) {
    if (!kamoEntry || frame.kamoId == kamoEntry->kamoAct) return;
    // The weapon's own look needs no purchase, whatever the camouflage file holds.
    if (frame.kamoId == 0 || KamoOwned(Data.kamoData, frame.itemId, frame.kamoId)) {
        kamoSet(frame);
        return;
    }
    const KamoOffer* offer =
        kamoEntry->weapKamoData ? kamoEntry->weapKamoData->Find(frame.kamoId) : nullptr;
    if (!kamoBuy.root || !offer) return;
    // Shown first: the panel's labels take their texts when they first wake.
    kamoBuy.root->SetActive(true);
    // `_weapId` takes the weapon's number, not the list id in `frame.weapId`, because `buyKamo`
    // looks the offer up in the catalogue by it.
    _weapId = frame.itemId;
    _kamoId = frame.kamoId;
    kamoBuy.price->SetText(std::to_string(frame.kamoPrice));
    kamoBuy.name->SetText(KamoName(frame.kamoName));
    kamoBuy.picture->sprite = EconomyPicture(Path("sclad/", kamoFolder, frame.weapImage));
    kamoBuy.coin->sprite = EconomyPicture("shop/coin2");
    // A prize camouflage leads to the box or case that awards it, while that screen exists.
    std::string_view target = offer->box ? "kravix" : offer->keys ? "keys" : "";
    // An offer for coins has an empty target and can be confirmed. One that leads to another
    // screen greys the button out when that screen isn't available.
    const bool usable = target.empty() || SceneAvailable(target);
    kamoBuy.confirm->SetInteractable(usable);
    if (auto* img = kamoBuy.confirm->gameObject()->GetComponent<Image>())
        img->color = usable ? Color::white() : Color(0.55f, 0.55f, 0.55f, 0.6f);
    if (auto* label = kamoBuy.confirm->gameObject()->GetComponentInChildren<Text>()) {
        label->SetText(ScreenText(offer->box ? kToBoxText : offer->keys ? kToCaseText : kBuyText));
        label->color = usable ? Color::white() : Color(0.5f, 0.5f, 0.5f, 1.0f);
    }
    if (kamoBuy.title)
        kamoBuy.title->SetText(ScreenText(offer->box    ? kBoxPrizeText
                                          : offer->keys ? kCasePrizeText
                                                        : kBuyKamoText));
    // A camouflage won from a box or case isn't sold for coins, so its price is hidden.
    kamoBuy.price->gameObject()->SetActive(target.empty());
    kamoBuy.coin->gameObject()->SetActive(target.empty());
}

// Puts on an owned camouflage. It is saved first, so a failure leaves the pictures and marker on
// the one worn before.
void sclad::kamoSet(kamoFrame& frame) {
    if (!kamoEntry) return;
    if (!WearKamo(Data, actF, gameData::gameClass, frame.weapId, frame.kamoId)) {
        noMoney.Show(ScreenText(kSaveFailedText));
        return;
    }
    kamoEntry->view.picture->sprite = EconomyPicture(Path("sclad/", kamoFolder, frame.weapImage));
    kamoEntry->kamoAct = frame.kamoId;
    if (kamoActiveIcon) {
        kamoActiveIcon->transform()->SetParent(frame.transform(), false);
        Pin(kamoActiveIcon.get(), {0.0f, 1.0f}, {6, -6});
        kamoActiveIcon->gameObject()->SetActive(true);
    }
    // The slot button shows the equipped item, so it changes just when this entry is that item. A
    // loadout without the key compares unequal.
    if (gameData::Set(gameData::gameClass).Get(FilesOfSlot(actF, gameData::gameClass).item) ==
        frame.weapId)
        butWeapon[actF].view.CopyFrom(kamoEntry->view);
    infoW(frame.kamoId, true);
}

// Carries out the confirmed purchase, finding the offer again from the ids that `kamos` stored. A
// prize camouflage isn't bought here: the id of its box or case goes into `BoxChoice` and the
// screen changes.
void sclad::buyKamo() {
    auto catalogue = KamoCatalogue::Load(KamoCatalogueOfFolder(kamoFolder));
    const KamoWeapon* w = catalogue->Find(_weapId);
    const KamoOffer* offer = w ? w->Find(_kamoId) : nullptr;
    if (!offer) return;
    const Purchase p = BuyKamo(Data, _weapId, *offer);
    if (p == Purchase::ToBox || p == Purchase::ToKeys) {
        BoxChoice::boxId = p == Purchase::ToBox ? *offer->box : *offer->keys;
        ShopState::actS = -1;
        LeaveFor(p == Purchase::ToBox ? "kravix" : "keys");
        return;
    }
    if (kamoBuy.root) kamoBuy.root->SetActive(false);
    if (p != Purchase::Bought) {
        noMoney.Show(PurchaseMessage(p));
        return;
    }
    if (GameObject* ui = GameObject::Find("UI")) ui->SendMessage("updText");
    // The price disappears from the bought tile, but the camouflage isn't put on yet; that takes
    // another tap on the tile.
    for (auto& f : kamoFrames)
        if (f && f->itemId == _weapId && f->kamoId == _kamoId && f->price) f->price->SetText("");
    if (notAnim) notAnim->Play(ScreenText(kKamoBoughtText));
}

// Places the list and divides its width into columns with gaps of 10: 710 in two columns gives
// cells of 350, and 1386 in four gives 339. It must run before the entries are made, and after
// `mode` is set, which decides the left edge.
void sclad::frameWidth(int32_t columns, float width) {
    if (!zona || !grid || !scroll) return;
    RectTransform* list = scroll->gameObject()->GetComponent<RectTransform>();
    // The list never runs off a narrow screen.
    if (RectTransform* screen = list->parentRect())
        width = std::min(width, screen->size().x - 190.0f);
    PlaceList(list, mode == 0 ? 250.0f : 84.0f, width);
    grid->constraintCount = columns;
    grid->cellSize = {(width - 10.0f * (columns - 1)) / columns, kScladRow - 10.0f};
}

// Switches between the weapon, skin and camouflage pages.
void sclad::navigSel(int32_t act) {
    if (act == mode) return;
    for (int32_t i = 0; i < 3; ++i)
        if (butNavig[i]) butNavig[i]->color = Color(i == act ? kMenuAccent : kIdleTabText);
    mode = act;
    const int32_t cl = gameData::gameClass;
    if (preview) preview->SetActive(act != 2);
    // The camouflage list takes the screen: the soldier and his stand step aside.
    if (pers) (pers->parent() ? pers->parent() : pers.get())->gameObject()->SetActive(act != 2);
    if (slotBar) slotBar->SetActive(act == 0);
    if (act == 0) {
        frameWidth(2, 710);
        // No slot has the number -1, so `weaponBut` reloads the list even if the primary slot was
        // open before.
        actF = -1;
        weaponBut(kPrimarySlot, cl);
    } else if (act == 1) {
        frameWidth(3, 1048);
        skins();
    } else {
        frameWidth(4, 1386);
        Clear();
        if (weaponStats) weaponStats->SetActive(false);
        kamoLoad();
    }
}

// Lists the class's skins. The class's weapon file is read first, just to find the primary weapon
// for the soldier to hold; the skin file then replaces it in `Data.weaponData`.
void sclad::skins() {
    Clear();
    const int32_t cl = gameData::gameClass;
    const std::string cls(ClassName(cl));
    const Loadout& loadout = gameData::Set(cl);
    if (!Data.WeapLoad(cls, loadout.Get("osnov").value_or(0))) {
        ShowErrorPanel();
        return;
    }
    if (pugi::xml_node item = FindItem(Data.weaponData, loadout.Get("osnov").value_or(0)))
        weap = LoadWeapon(cl, ItemInt(item, "weapon"));
    if (!Data.WeapLoad(cls + "Skins", loadout.Get("skin").value_or(0))) {
        ShowErrorPanel();
        return;
    }
    if (weaponStats) weaponStats->SetActive(false);
    const int32_t equipped = loadout.Get("skin").value_or(0);
    scladFrame* chosen = nullptr;
    for (pugi::xml_node item : Data.weaponData.document_element().children("item")) {
        const int32_t id = ItemId(item);
        scladFrame* entry = addEntry(id);
        const int32_t n = ItemInt(item, "skin");
        entry->skin = LoadSkin(cl, n);
        const std::string picture =
            id == 0 ? std::string("sclad/skins/no") : Path("sclad/skins/", cl, std::to_string(n));
        entry->view.Show(entry->skin ? DisplayName(*entry->skin) : "", EconomyPicture(picture),
                         EntryDisplay(item, LocalNow()));
        if (id == equipped && !chosen) chosen = entry;
    }
    sizeList(allWeap.size(), 3, 0);
    // `skin` has to be set before `skinLoad`, which gets false so that the soldier is rebuilt
    // wearing it.
    if (chosen) {
        selectEnd(chosen->id);
        skin = chosen->skin;
    }
    skinLoad(loadout.Get("osnovKamo").value_or(0), false);
}

// Equips the tapped skin in the same order as `select`: old id, save, marks. The body itself
// changes, so the preview is rebuilt in full.
void sclad::selectSkin(int32_t sId) {
    const int32_t cl = gameData::gameClass;
    const int32_t old = gameData::Set(cl).Get("skin").value_or(0);
    const EquipResult r = EquipSkin(cl, sId, skin ? skin->id : 0);
    if (r == EquipResult::Unchanged) return;
    if (r == EquipResult::SaveFailed) {
        noMoney.Show(ScreenText(kSaveFailedText));
        return;
    }
    selectOut(old);
    selectEnd(sId);
    skinLoad(gameData::Set(cl).Get("osnovKamo").value_or(0), false);
}

// Lists owned camouflages across the six weapon folders, whatever the class. A folder whose file
// can't be read is left out, as are weapons and camouflages that the catalogue doesn't know.
void sclad::kamoLoad() {
    Clear();
    int32_t position = 0;
    for (int32_t folder = 1; folder <= 6; ++folder) {
        auto catalogue = KamoCatalogue::Load(KamoCatalogueOfFolder(folder));
        ScladData owned;
        if (!owned.loadKamo(KamoFileOfFolder(folder))) continue;
        for (pugi::xml_node w : owned.kamoData.document_element().children("weapon")) {
            const KamoWeapon* weapon = catalogue->Find(w.attribute("id").as_int(-1));
            if (!weapon) continue;
            for (pugi::xml_node k : w.children("kamo")) {
                const KamoOffer* offer = weapon->Find(k.attribute("id").as_int(-1));
                if (!offer) continue;
                // A running number serves as the entry's id, because camouflage ids are looked up
                // per weapon and may repeat across weapons.
                scladFrame* entry = addEntry(position++);
                entry->view.Show(KamoName(offer->name),
                                 EconomyPicture(Path("sclad/", folder, offer->file)), {});
            }
        }
    }
    sizeList(allWeap.size(), 4, 0);
    if (emptyHint) emptyHint->SetActive(allWeap.empty());
}

}  // namespace kravix
