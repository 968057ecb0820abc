/*
 * Maps a slot and class to file names and loadout keys, and changes owned items, camouflage and
 * crowns through them. Equipping edits the loadout in memory, saves it and puts the old copy back
 * if the save fails. Buying writes the item file first and the crowns second, so a failure at the
 * second step has to undo both. ScladData holds the loaded weapon and camouflage documents, which
 * must be loaded before BuyKamo or WearKamo is called, while BuySkin loads its own.
 */
#include "game/economy/Inventory.h"

#include <cmath>

#include "game/profile/DataSaver.h"
#include "game/profile/SaveFiles.h"
#include "game/profile/gameData.h"

namespace kravix {
namespace {

// Indexed by folder - 1, in the same order as the names in KamoFileOfFolder: four classes, then
// pistols and melee.
constexpr std::string_view kCatalogues[] = {"weapons/kamoShturm", "weapons/kamoMed",
                                            "weapons/kamoEng",    "weapons/kamoSnip",
                                            "weapons/kamoPist",   "weapons/kamoKnife"};

// A class outside 1..4 becomes 1, not the nearest end: 7 gives 1. This keeps the index into
// kClassNames in range.
int32_t ClampClass(int32_t cl) {
    return cl >= 1 && cl <= 4 ? cl : 1;
}

// Days since 1 January 1970 of a civil date.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    // Years are counted from March, so the leap day falls at the end of a year and needs no
    // special case. For 1 January 1970 y becomes 1969, era 4, yoe 369, doy 306 and doe 135080; 4 *
    // 146097 + 135080 - 719468 is 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Expects the loadout to be changed already; `before` is the whole earlier copy, so all changed
// keys go back together.
EquipResult WriteLoadout(int32_t cl, Loadout& loadout, const Loadout& before) {
    if (DataSaver::SaveSet(cl)) return EquipResult::Equipped;
    loadout = before;
    return EquipResult::SaveFailed;
}

}  // namespace

std::string_view ClassName(int32_t cl) {
    return kClassNames[ClampClass(cl) - 1];
}

std::string_view KamoCatalogueOfFolder(int32_t folder) {
    return kCatalogues[folder >= 1 && folder <= 6 ? folder - 1 : 0];
}

std::string_view KamoFileOfFolder(int32_t folder) {
    static constexpr std::string_view files[] = {"shtKamo",  "medKamo",  "engKamo",
                                                 "snipKamo", "pistKamo", "knifeKamo"};
    return files[folder >= 1 && folder <= 6 ? folder - 1 : 0];
}

// A slot number other than secondary or melee is treated as the primary one. Only the primary
// slot's files depend on the class; pistols and melee weapons share one file across the classes.
SlotFiles FilesOfSlot(int32_t actF, int32_t cl) {
    SlotFiles f;
    cl = ClampClass(cl);
    if (actF == kSecondarySlot) {
        f.owned = "pist", f.folder = 5, f.item = "dop", f.kamoKey = "dopKamo", f.weapon = "dopW";
    } else if (actF == kMeleeSlot) {
        f.owned = "knife", f.folder = 6, f.item = "bb", f.kamoKey = "bbKamo";
    } else {
        f.owned = ClassName(cl), f.folder = cl, f.item = "osnov", f.kamoKey = "osnovKamo",
        f.weapon = "osnovW";
    }
    f.kamo = KamoFileOfFolder(f.folder);
    f.catalogue = KamoCatalogueOfFolder(f.folder);
    return f;
}

// The day count is 64-bit, which makes the whole sum 64-bit. No time zone or clock change is
// applied, so each day counts as 86400 seconds.
int64_t Seconds(const DateTime& t) {
    return DaysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

EntryState EntryDisplay(pugi::xml_node item, const DateTime& now) {
    std::string_view count = item.child("count").text().get();
    if (count == "t") {
        auto day = ParseItemDay(item.child("day").text().get());
        // A date that is past or does not read gives 0, never a negative wait. With 190800 seconds
        // left the text has 2 days and 18000 / 3600 = 5 hours; minutes are dropped.
        const int64_t left = day ? std::max<int64_t>(0, Seconds(*day) - Seconds(now)) : 0;
        return {
            2, std::to_string(left / 86400) + " д. " + std::to_string(left % 86400 / 3600) + " ч."};
    }
    // Text that is not a number counts as 0 copies and so shows as a plain item. Three copies show
    // as "300%".
    const int32_t copies = IntText(count).value_or(0);
    if (copies < 1) return {0, ""};
    return {1, std::to_string(copies) + "00%"};
}

float ListHeight(size_t entries, int32_t columns, float row) {
    const size_t perRow = columns < 1 ? 1 : static_cast<size_t>(columns);
    // Rounds up without floating point: 7 entries in 3 columns give (7 + 2) / 3 = 3 rows. An empty
    // list has height 0.
    const size_t rows = (entries + perRow - 1) / perRow;
    return static_cast<float>(rows) * row;
}

int32_t ItemInt(pugi::xml_node item, const char* child, int32_t fallback) {
    return IntText(item.child(child).text().get()).value_or(fallback);
}

pugi::xml_node FindItem(const pugi::xml_document& doc, int32_t id) {
    for (pugi::xml_node item : doc.document_element().children("item"))
        if (IntText(item.attribute("id").value()) == id) return item;
    return {};
}

EquipResult EquipItem(int32_t actF, int32_t cl, int32_t id, int32_t weapW, int32_t kamoAct) {
    cl = ClampClass(cl);
    const SlotFiles f = FilesOfSlot(actF, cl);
    Loadout& loadout = gameData::Set(cl);
    // Only the item id is compared, so calling this for the worn item with another kamoAct changes
    // nothing; WearKamo handles that case.
    if (loadout.Get(f.item) == id) return EquipResult::Unchanged;
    const Loadout before = loadout;
    loadout[f.item] = id;
    // The melee slot has no weapon key, and the empty name must not be written as one.
    if (!f.weapon.empty()) loadout[f.weapon] = weapW;
    loadout[f.kamoKey] = kamoAct;
    return WriteLoadout(cl, loadout, before);
}

EquipResult EquipSkin(int32_t cl, int32_t id, int32_t skinW) {
    cl = ClampClass(cl);
    Loadout& loadout = gameData::Set(cl);
    if (loadout.Get("skin") == id) return EquipResult::Unchanged;
    const Loadout before = loadout;
    loadout["skin"] = id;
    loadout["skinW"] = skinW;
    return WriteLoadout(cl, loadout, before);
}

// An unreadable id matches nothing. The search goes on past a matching weapon without the
// camouflage, so a second element with the same id is looked at too.
bool KamoOwned(const pugi::xml_document& kamoData, int32_t weaponId, int32_t kamoId) {
    for (pugi::xml_node w : kamoData.document_element().children("weapon")) {
        if (IntText(w.attribute("id").value()) != weaponId) continue;
        if (kamoId == 0) return true;
        for (pugi::xml_node k : w.children("kamo"))
            if (IntText(k.attribute("id").value()) == kamoId) return true;
    }
    return false;
}

// Time-limited items and prize copies have another count, so a skin held only in that way can
// still be bought.
bool SkinOwned(const pugi::xml_document& skins, int32_t skinNo) {
    for (pugi::xml_node item : skins.document_element().children("item"))
        if (ItemInt(item, "skin", -1) == skinNo &&
            std::string_view(item.child("count").text().get()) == "0")
            return true;
    return false;
}

// Box and case offers are answered before the document is looked at, and ownership before money,
// so an owned camouflage gives Owned even when the player has too few crowns.
Purchase BuyKamo(ScladData& data, int32_t weaponId, const KamoOffer& offer) {
    if (offer.box) return Purchase::ToBox;
    if (offer.keys) return Purchase::ToKeys;
    if (!data.kamoData.document_element()) return Purchase::LoadFailed;
    if (KamoOwned(data.kamoData, weaponId, offer.id)) return Purchase::Owned;
    if (gameData::cr < offer.price) return Purchase::NoMoney;

    pugi::xml_node root = data.kamoData.document_element();
    pugi::xml_node weapon;
    for (pugi::xml_node w : root.children("weapon"))
        if (IntText(w.attribute("id").value()) == weaponId) weapon = w;
    const bool created = !weapon;
    if (created) {
        weapon = root.append_child("weapon");
        weapon.append_attribute("id") = weaponId;
    }
    pugi::xml_node kamo = weapon.append_child("kamo");
    kamo.append_attribute("id") = offer.id;
    // A weapon element made for this purchase has to go as a whole: left empty, it would make
    // KamoOwned report the weapon's own look as owned.
    auto undo = [&] {
        if (created)
            root.remove_child(weapon);
        else
            weapon.remove_child(kamo);
    };
    if (!data.saverKamo()) {
        undo();
        return Purchase::SaveFailed;
    }
    gameData::cr -= offer.price;
    if (!DataSaver::Save()) {
        gameData::cr += offer.price;
        undo();
        // The camouflage file already holds the purchase at this point, so it is written again
        // without it.
        data.saverKamo();
        return Purchase::SaveFailed;
    }
    return Purchase::Bought;
}

Purchase BuySkin(int32_t cl, int32_t skinNo, int32_t price) {
    cl = ClampClass(cl);
    ScladData data;
    const std::string file = std::string(ClassName(cl)) + "Skins";
    if (!data.WeapLoad(file, gameData::Set(cl).Get("skin").value_or(0)))
        return Purchase::LoadFailed;
    if (SkinOwned(data.weaponData, skinNo)) return Purchase::Owned;
    if (gameData::cr < price) return Purchase::NoMoney;

    pugi::xml_node root = data.weaponData.document_element();
    // The new id follows the last readable one in document order: after 0, 1, 2 comes 3, and an
    // empty document starts at 0.
    int32_t lastId = -1;
    for (pugi::xml_node item : root.children("item"))
        lastId = IntText(item.attribute("id").value()).value_or(lastId);
    pugi::xml_node item = root.append_child("item");
    item.append_attribute("id") = lastId + 1;
    item.append_child("skin").text() = skinNo;
    item.append_child("count").text() = "0";
    if (!data.saverWeap()) return Purchase::SaveFailed;
    gameData::cr -= price;
    if (!DataSaver::Save()) {
        gameData::cr += price;
        // The skin file was saved with the new item, so the item is taken out and the file written
        // once more.
        root.remove_child(item);
        data.saverWeap();
        return Purchase::SaveFailed;
    }
    return Purchase::Bought;
}

bool WearKamo(ScladData& data, int32_t actF, int32_t cl, int32_t itemId, int32_t kamoId) {
    cl = ClampClass(cl);
    pugi::xml_node item = FindItem(data.weaponData, itemId);
    if (!item) return false;
    // Each class has its own element on the item, such as "kamo2", so a pistol shared by the
    // classes can look different in each.
    const std::string element = "kamo" + std::to_string(cl);
    pugi::xml_node kamo = item.child(element.c_str());
    if (!kamo) kamo = item.append_child(element.c_str());
    // Copied into a string because the next assignment overwrites the node's text.
    const std::string before = kamo.text().get();
    kamo.text() = kamoId;
    if (!data.saverWeap()) {
        kamo.text() = before.c_str();
        return false;
    }
    const SlotFiles f = FilesOfSlot(actF, cl);
    Loadout& loadout = gameData::Set(cl);
    // Only the worn item's camouflage is part of the loadout.
    if (loadout.Get(f.item) != itemId) return true;
    const Loadout saved = loadout;
    loadout[f.kamoKey] = kamoId;
    return WriteLoadout(cl, loadout, saved) == EquipResult::Equipped;
}

}  // namespace kravix
