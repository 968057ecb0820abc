#include "game/economy/Cases.h"

#include <string_view>

#include "engine/core/Log.h"
#include "game/economy/Catalogues.h"
#include "game/economy/Inventory.h"
#include "game/profile/DataSaver.h"
#include "game/profile/ScladData.h"
#include "game/profile/gameData.h"
#include "services/device/Device.h"

namespace kravix {
namespace {

std::string_view WeaponFileOfFolder(int32_t folder) {
    static constexpr std::string_view files[] = {"sht", "med", "eng", "snip", "pist", "knife"};
    return folder >= 1 && folder <= 6 ? files[folder - 1] : std::string_view();
}

// The owned-item document name, from this visit's cache or read and kept; null when it cannot be
// read or has no root.
pugi::xml_document* OpenFile(std::string_view name, PrizeFiles& xFiles) {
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

void AppendWeapon(pugi::xml_node root, int32_t weapon, countWin w, const DateTime& now) {
    int32_t lastId = -1;
    for (pugi::xml_node it : root.children("item"))
        lastId = IntText(it.attribute("id").value()).value_or(lastId);
    pugi::xml_node it = root.append_child("item");
    it.append_attribute("id") = lastId + 1;
    AddText(it, "weapon", std::to_string(weapon));
    if (w == countWin::forever) {
        AddText(it, "count", "1");
    } else {
        AddText(it, "count", "t");
        AddText(it, "day", FormatDateTime(AddSeconds(now, DurationSeconds(w)), DeviceCulture()));
    }
    for (const char* kamo : {"kamo1", "kamo2", "kamo3", "kamo4"})
        AddText(it, kamo, "0");
}

void StoreWeapon(pugi::xml_document& doc, const item& prize, countWin w, const DateTime& now) {
    pugi::xml_node root = doc.document_element();
    const bool forever = w == countWin::forever;
    for (pugi::xml_node it : root.children("item")) {
        if (ItemInt(it, "weapon", -1) != prize.itemId) continue;
        const bool limited = std::string_view(it.child("count").text().get()) == "t";
        if (forever && !limited) {
            it.child("count").text() = ItemInt(it, "count") + 1;
            return;
        }
        if (!forever && limited) {
            auto day = ParseItemDay(it.child("day").text().get());
            // An unreadable expiry counts as passed: the new copy replaces it.
            if (!day || *day < now) {
                root.remove_child(it);
                break;
            }
            it.child("day").text() =
                FormatDateTime(AddSeconds(*day, DurationSeconds(w)), DeviceCulture()).c_str();
            return;
        }
    }
    AppendWeapon(root, prize.itemId, w, now);
}

void StoreKamo(pugi::xml_document& doc, const item& prize) {
    if (KamoOwned(doc, prize.itemId, prize.kamiId)) return;
    pugi::xml_node root = doc.document_element();
    pugi::xml_node weapon;
    for (pugi::xml_node w : root.children("weapon"))
        if (IntText(w.attribute("id").value()) == prize.itemId) weapon = w;
    if (!weapon) {
        weapon = root.append_child("weapon");
        weapon.append_attribute("id") = prize.itemId;
    }
    weapon.append_child("kamo").append_attribute("id") = prize.kamiId;
}

// Writes the prize into its owned-item file; false when the file cannot be read or written.
bool StoreInFile(const item& prize, countWin w, PrizeFiles& xFiles, const DateTime& now) {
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
            gameData::kr += prize.itemId;
            break;
        case type::vb:
            gameData::vb += prize.itemId;
            break;
        default:
            break;
    }
    return DataSaver::Save() && stored;
}

}  // namespace kravix
