/*
 * Draws a prize by cumulative thresholds and puts what was won into owned-item XML documents or
 * the profile totals. Two paths share the same helpers: SaveItem stores one prize, writes its
 * document at once and saves the profile, while StoreBoxPrize only changes documents and totals in
 * memory and reports what to show, leaving the writing to its caller. Both reach documents through
 * OpenFile, which keeps each one in the caller's PrizeFiles map, so several prizes for one file
 * build on each other's changes. OpenPrizeFiles fills that map ahead of time, so an unreadable
 * document is noticed before a prize is stored.
 */
#include "game/economy/Cases.h"

#include <algorithm>
#include <string_view>

#include "engine/core/Log.h"
#include "game/economy/Catalogues.h"
#include "game/economy/Inventory.h"
#include "game/profile/DataSaver.h"
#include "game/profile/ScladData.h"
#include "game/profile/gameData.h"
#include "game/profile/xpChecker.h"
#include "services/device/Device.h"

namespace kravix {
namespace {

// Categories count from 1, so folder 4 gives files[3], "snip". A number outside 1..6 gives an
// empty view, which callers treat as having no file.
std::string_view WeaponFileOfFolder(int32_t folder) {
    static constexpr std::string_view files[] = {"sht", "med", "eng", "snip", "pist", "knife"};
    return folder >= 1 && folder <= 6 ? files[folder - 1] : std::string_view();
}

// The owned-item document name, from this visit's cache or read and kept; null when it cannot be
// read or has no root.
pugi::xml_document* OpenFile(std::string_view name, PrizeFiles& xFiles) {
    // The map owns the document, so the returned pointer holds only until its entry is erased. A
    // failed read is not kept: the next request for that name tries the file again.
    const std::string key(name);
    if (auto it = xFiles.find(key); it != xFiles.end()) return it->second.get();
    auto text = DataSaver::loadXmlFile(name);
    auto doc = std::make_shared<pugi::xml_document>();
    if (!text || !doc->load_buffer(text->data(), text->size()) || !doc->document_element()) {
        Log::Error(key + ".xml: cannot be read to store a prize");
        return nullptr;
    }
    return xFiles.emplace(key, std::move(doc)).first->second.get();
}

void AddText(pugi::xml_node parent, const char* name, const std::string& text) {
    parent.append_child(name).text().set(text.c_str());
}

// A new item of a weapon ("weapon") or skin ("skin") document; a permanent one has `copies`.
pugi::xml_node AppendItem(pugi::xml_node root, const char* what, int32_t number, countWin w,
                          const DateTime& now, const char* copies) {
    // The new id follows the last readable id in document order, not the highest one: ids 0, 1, 5
    // give 6. An empty document starts at 0, and an unreadable id leaves the earlier value in
    // place.
    int32_t lastId = -1;
    for (pugi::xml_node it : root.children("item"))
        lastId = IntText(it.attribute("id").value()).value_or(lastId);
    pugi::xml_node it = root.append_child("item");
    it.append_attribute("id") = lastId + 1;
    AddText(it, what, std::to_string(number));
    // The text "t" in count marks a timed copy, and the store functions test for exactly that.
    // Such a copy also carries its expiry in day: a oneD prize expires 86400 seconds after now.
    if (w == countWin::forever) {
        AddText(it, "count", copies);
    } else {
        AddText(it, "count", "t");
        AddText(it, "day", FormatDateTime(AddSeconds(now, DurationSeconds(w)), DeviceCulture()));
    }
    return it;
}

// The item a prize went to, and whether it was added for it.
struct Stored {
    pugi::xml_node item;
    bool added = false;
};

// A timed prize lengthens a live timed copy; an expired copy makes way for a new one. Null when
// there is no timed copy left to lengthen.
pugi::xml_node ExtendTimed(pugi::xml_node root, pugi::xml_node it, countWin w,
                           const DateTime& now) {
    // The time is added to the old expiry, not to now: a copy with 2 hours left that wins oneD
    // ends 26 hours from now. An expiry equal to now still counts as live.
    auto day = ParseItemDay(it.child("day").text().get());
    // An unreadable expiry counts as passed: the new copy replaces it.
    if (!day || *day < now) {
        root.remove_child(it);
        return {};
    }
    it.child("day").text() =
        FormatDateTime(AddSeconds(*day, DurationSeconds(w)), DeviceCulture()).c_str();
    return it;
}

// Permanent and timed copies of one weapon are separate items. A prize only joins a copy of its
// own sort, so the search goes on past the other sort and adds a new item when none fits.
Stored StoreWeapon(pugi::xml_document& doc, const item& prize, countWin w, const DateTime& now) {
    pugi::xml_node root = doc.document_element();
    const bool forever = w == countWin::forever;
    for (pugi::xml_node it : root.children("item")) {
        if (ItemInt(it, "weapon", -1) != prize.itemId) continue;
        const bool limited = std::string_view(it.child("count").text().get()) == "t";
        if (forever && !limited) {
            // Permanent copies are stacked by count: winning a weapon held with count 2 makes it
            // 3, with no second item.
            it.child("count").text() = ItemInt(it, "count") + 1;
            return {it};
        }
        if (!forever && limited) {
            // A null result means the node was removed from the tree, so the loop must stop here
            // instead of stepping on from it. The code below then adds a fresh copy.
            if (pugi::xml_node kept = ExtendTimed(root, it, w, now)) return {kept};
            break;
        }
    }
    pugi::xml_node it = AppendItem(root, "weapon", prize.itemId, w, now, "1");
    // A new weapon starts with its four camouflage fields at "0".
    for (const char* kamo : {"kamo1", "kamo2", "kamo3", "kamo4"})
        AddText(it, kamo, "0");
    return {it, true};
}

// A skin owned for good stays as it is; a timed skin prize lengthens a timed copy.
Stored StoreSkin(pugi::xml_document& doc, const item& prize, countWin w, const DateTime& now) {
    pugi::xml_node root = doc.document_element();
    const bool forever = w == countWin::forever;
    for (pugi::xml_node it : root.children("item")) {
        if (ItemInt(it, "skin", -1) != prize.itemId) continue;
        const bool limited = std::string_view(it.child("count").text().get()) == "t";
        // Any count other than "t" marks a permanent skin, including the "0" written for a new
        // one. Winning it again changes nothing, since skins are not stacked.
        if (forever && !limited) return {it};
        if (!forever && limited) {
            if (pugi::xml_node kept = ExtendTimed(root, it, w, now)) return {kept};
            break;
        }
    }
    return {AppendItem(root, "skin", prize.itemId, w, now, "0"), true};
}

void StoreKamo(pugi::xml_document& doc, const item& prize) {
    // Winning a camouflage that is already owned leaves the document as it is.
    if (KamoOwned(doc, prize.itemId, prize.kamiId)) return;
    pugi::xml_node root = doc.document_element();
    pugi::xml_node weapon;
    for (pugi::xml_node w : root.children("weapon"))
        if (IntText(w.attribute("id").value()) == prize.itemId) weapon = w;
    // The weapon element is made with its first camouflage, and later ones are added under it.
    if (!weapon) {
        weapon = root.append_child("weapon");
        weapon.append_attribute("id") = prize.itemId;
    }
    weapon.append_child("kamo").append_attribute("id") = prize.kamiId;
}

// Writes the prize into its owned-item file; false when the file cannot be read or written.
bool StoreInFile(const item& prize, countWin w, PrizeFiles& xFiles, const DateTime& now) {
    // Everything that is not a weapon is handled as a camouflage here, so callers may pass only
    // these two kinds.
    const bool isWeapon = prize.itemType == type::weapon;
    const std::string_view name =
        isWeapon ? WeaponFileOfFolder(prize.itemClass) : KamoFileOfFolder(prize.itemClass);
    if (name.empty()) {
        Log::Error("a prize of category " + std::to_string(prize.itemClass) + " has no file");
        return false;
    }
    pugi::xml_document* doc = OpenFile(name, xFiles);
    if (!doc) return false;
    if (isWeapon)
        StoreWeapon(*doc, prize, w, now);
    else
        StoreKamo(*doc, prize);
    if (DataSaver::saveXmlFile(name, *doc)) return true;
    // The file keeps what it held; the cached copy must not claim otherwise.
    xFiles.erase(std::string(name));
    return false;
}

}  // namespace

// The list must not fall. With thresholds 50, 80, 100 a draw of 63 gives index 1, and exactly 50
// still gives index 0. A threshold equal to the one before it can never be drawn, because the
// earlier index is found first.
int32_t DrawPrize(const std::vector<float>& chanses1, float r) {
    for (size_t j = 0; j < chanses1.size(); ++j)
        if (chanses1[j] >= r) return static_cast<int32_t>(j);
    return -1;
}

int64_t DurationSeconds(countWin w) {
    constexpr int64_t hour = 3600, day = 24 * hour;
    switch (w) {
        case countWin::oneH:
            return hour;
        case countWin::twoH:
            return 2 * hour;
        case countWin::threeH:
            return 3 * hour;
        case countWin::oneD:
            return day;
        case countWin::threeD:
            return 3 * day;
        case countWin::sevenD:
            return 7 * day;
        // The result 0 covers both forever and the counted durations, so a caller has to test for
        // forever before it reads 0 as nothing to store.
        default:
            return 0;
    }
}

bool SaveItem(const item& prize, countWin w, PrizeFiles& xFiles, const DateTime& now) {
    bool stored = true;
    switch (prize.itemType) {
        case type::weapon:
            // Counted durations are not stored by cases.
            if (w == countWin::forever || DurationSeconds(w) > 0)
                stored = StoreInFile(prize, w, xFiles, now);
            break;
        case type::kamo:
            stored = StoreInFile(prize, w, xFiles, now);
            break;
        case type::kred:
            // For a currency prize itemId is the amount itself. StoreBoxPrize differs: it takes
            // the amount from the prize's text.
            gameData::kr += prize.itemId;
            break;
        case type::vb:
            gameData::vb += prize.itemId;
            break;
        default:
            break;
    }
    // Save stands first so that && cannot skip it: the profile is written even when the item file
    // failed, and the result still reports that failure.
    return DataSaver::Save() && stored;
}

namespace {

// The time-left text of a copy that has just been given w: what the list shows a moment later.
std::string NewCopyText(countWin w) {
    // One second is taken off so that the text matches a countdown already running: oneD leaves
    // 86399 seconds and shows 0 days 23 hours, threeH shows 0 days 2 hours. The clamp keeps a zero
    // duration from going negative.
    const int64_t left = std::max<int64_t>(0, DurationSeconds(w) - 1);
    return std::to_string(left / 86400) + " д. " + std::to_string(left % 86400 / 3600) + " ч.";
}

std::string BoxPrizeFile(const item& prize) {
    switch (prize.itemType) {
        case type::weapon:
            return std::string(WeaponFileOfFolder(prize.itemClass));
        case type::skin:
            // Skin documents exist per class 1..4, unlike weapons and camouflages, which go by
            // category. Another class gives an empty name.
            return prize.itemClass >= 1 && prize.itemClass <= 4
                       ? std::string(ClassName(prize.itemClass)) + "Skins"
                       : std::string();
        default:
            return std::string(KamoFileOfFolder(prize.itemClass));
    }
}

}  // namespace

bool OpenPrizeFiles(const std::vector<CasePrize>& prizes, PrizeFiles& xFiles) {
    for (const CasePrize& p : prizes) {
        const type t = p.prize.itemType;
        // The other kinds go to the profile or store nothing, so they need no document.
        if (t != type::weapon && t != type::skin && t != type::kamo) continue;
        const std::string name = BoxPrizeFile(p.prize);
        if (name.empty() || !OpenFile(name, xFiles)) return false;
    }
    return true;
}

BoxPrizeResult StoreBoxPrize(const item& prize, countWin w, std::string_view text,
                             PrizeFiles& xFiles, const DateTime& now) {
    BoxPrizeResult result;
    // Only a positive whole number pays: "250" gives 250, while an empty text, "2.5" or "-5" gives
    // 0.
    const int32_t amount = std::max(0, IntText(text).value_or(0));
    switch (prize.itemType) {
        case type::xp:
            xpChecker::checkXP(amount);
            return result;
        case type::kred:
            gameData::kr += amount;
            return result;
        case type::vb:
            gameData::vb += amount;
            return result;
        case type::crown:
            gameData::cr += amount;
            return result;
        case type::weapon:
        case type::skin:
        case type::kamo:
            break;
        default:
            return result;
    }
    // Set before the document is opened, so a prize that could not be stored still gets its entry,
    // with ok false.
    result.listed = true;
    const bool timed = w != countWin::forever;
    // Counted durations store nothing, and a camouflage has no duration.
    if (prize.itemType != type::kamo && timed && DurationSeconds(w) == 0) return result;
    const std::string name = BoxPrizeFile(prize);
    if (name.empty())
        Log::Error("a prize of category " + std::to_string(prize.itemClass) + " has no file");
    pugi::xml_document* doc = name.empty() ? nullptr : OpenFile(name, xFiles);
    if (!doc) {
        result.ok = false;
        return result;
    }
    // The caller has to write this document. The name is also given when the prize was already
    // owned and the document stayed the same.
    result.file = name;
    if (prize.itemType == type::kamo) {
        StoreKamo(*doc, prize);
        return result;
    }
    const Stored s = prize.itemType == type::weapon ? StoreWeapon(*doc, prize, w, now)
                                                    : StoreSkin(*doc, prize, w, now);
    // A copy just added gets its text from the duration alone, while a lengthened one is read
    // back, because its time left includes what it had before. A permanent weapon shows its
    // entry's state; a permanent skin and a camouflage keep icon 0 and no text.
    if (timed) {
        result.icon = 2;
        result.text = s.added ? NewCopyText(w) : EntryDisplay(s.item, now).text;
    } else if (prize.itemType == type::weapon) {
        const EntryState e = EntryDisplay(s.item, now);
        result.icon = e.icon;
        result.text = e.text;
    }
    return result;
}

}  // namespace kravix
