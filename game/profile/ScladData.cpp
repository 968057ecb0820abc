/*
 * Loads one category of owned items into a ScladData and writes it back. WeapLoad parses the file
 * into a local document, collects the expired items, resets and saves the loadouts that wear them,
 * removes the items, and only then replaces weaponData and saves it. loadKamo does the same for
 * camouflages without the expiry step. The savers write under the names remembered by the last
 * successful load, so a load has to come first.
 */
#include "game/profile/ScladData.h"

#include <charconv>
#include <optional>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/XmlText.h"
#include "game/profile/DataSaver.h"
#include "game/profile/SaveFiles.h"
#include "game/profile/gameData.h"
#include "services/device/Device.h"

namespace kravix {
namespace {

// Accepts a text only if all of it is one int32; empty text, trailing characters and overflow give
// nullopt.
std::optional<int32_t> IntText(std::string_view text) {
    int32_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

bool LoadDocument(std::string_view name, pugi::xml_document& doc) {
    auto text = DataSaver::loadXmlFile(name);
    if (!text) return false;
    if (!XmlFromText(*text, doc)) {
        Log::Warning(std::string(name) + ".xml cannot be read");
        return false;
    }
    // The root must carry the file's own name, so a "med" document stored as sht.xml is refused
    // instead of being shown as that category.
    if (std::string_view(doc.document_element().name()) != name) {
        Log::Warning(std::string(name) + ".xml belongs to " + doc.document_element().name());
        return false;
    }
    return true;
}

// Class 1..4 whose file cl is (a weapon file when skins is false), or 0.
int32_t ClassOfFile(std::string_view cl, bool skins) {
    // "eng" is at index 2 and gives class 3, and so does "engSkins" when skins is true. "pist" and
    // "knife" match neither way and give 0.
    for (size_t i = 0; i < std::size(kClassNames); ++i) {
        std::string name(kClassNames[i]);
        if (skins) name += "Skins";
        if (cl == name) return static_cast<int32_t>(i + 1);
    }
    return 0;
}

// Camouflage that class n wears on the starting weapon of the file.
int32_t StartingKamo(pugi::xml_node firstItem, int32_t n) {
    std::string name = "kamo" + std::to_string(n);
    // Without a first item or a kamo element, pugixml hands back empty nodes and an empty text,
    // which ends as 0. Skin files take this path.
    return IntText(firstItem.child(name.c_str()).text().get()).value_or(0);
}

}  // namespace

std::optional<DateTime> ParseItemDay(std::string_view text) {
    Culture device = DeviceCulture();
    if (auto t = ParseDateTime(text, device)) return t;
    return ParseDateTime(text, device == Culture::Russian ? Culture::English : Culture::Russian);
}

bool ScladData::WeapLoad(std::string_view cl, int32_t o) {
    pugi::xml_document doc;
    if (!LoadDocument(cl, doc)) return false;

    pugi::xml_node root = doc.document_element();
    pugi::xml_node firstItem = root.child("item");
    // The starting weapon's camouflages are read before any item leaves the document.
    std::array<int32_t, 4> startingKamo{};
    // Entry n - 1 belongs to class n.
    for (int32_t n = 1; n <= 4; ++n)
        startingKamo[n - 1] = StartingKamo(firstItem, n);

    const DateTime now = LocalNow();
    // Expired items are only collected here, because removing one inside the loop would invalidate
    // the node the iteration stands on.
    std::vector<pugi::xml_node> expired;
    for (auto item : root.children("item")) {
        if (std::string_view(item.child("count").text().get()) != "t") continue;
        std::string_view dayText = item.child("day").text().get();
        auto day = ParseItemDay(dayText);
        if (!day) {
            // Keep an item whose expiry cannot be read rather than take it from the player.
            Log::Warning(std::string(cl) + ".xml: unreadable expiry \"" + std::string(dayText) +
                         "\"");
            continue;
        }
        // The comparison is strict, so an item whose expiry equals the current time is still kept.
        if (*day < now) expired.push_back(item);
    }

    const bool shared = cl == "pist" || cl == "knife";
    const int32_t weaponClass = ClassOfFile(cl, false);
    const int32_t skinClass = ClassOfFile(cl, true);
    for (auto item : expired) {
        auto id = IntText(item.attribute("id").value());
        // Pistols and knives belong to all classes, so no single equipped id can be passed in; o
        // is -1 and each of the four loadouts is searched.
        if (id && o == -1 && shared) {
            const char* slot = cl == "pist" ? "dop" : "bb";
            std::string kamoKey = std::string(slot) + "Kamo";
            std::string weaponKey = std::string(slot) + "W";
            for (int32_t n = 1; n <= 4; ++n) {
                Loadout& loadout = gameData::Set(n);
                // Both sides are optionals: a loadout without the slot gives nullopt, which
                // differs from the id, and is left alone.
                if (loadout.Get(slot) != id) continue;
                loadout[slot] = 0;
                loadout[weaponKey] = 0;
                // The camouflage goes back to what this class wears on the starting weapon: for
                // class 3, startingKamo[2], read from kamo3.
                loadout[kamoKey] = startingKamo[n - 1];
                DataSaver::SaveSet(n);
            }
        } else if (id && o != -1 && o == *id && weaponClass) {
            // The expired item is the one the class has equipped, so only the class that owns this
            // file falls back to the starting weapon.
            Loadout& loadout = gameData::Set(weaponClass);
            loadout["osnov"] = 0;
            loadout["osnovW"] = 0;
            loadout["osnovKamo"] = startingKamo[weaponClass - 1];
            DataSaver::SaveSet(weaponClass);
        } else if (id && o != -1 && o == *id && skinClass) {
            // Skins have no camouflage value, so two keys are enough to return to the starting
            // skin.
            Loadout& loadout = gameData::Set(skinClass);
            loadout["skin"] = 0;
            loadout["skinW"] = 0;
            DataSaver::SaveSet(skinClass);
        }
        // Every expired item leaves the document, whether or not a loadout wore it.
        root.remove_child(item);
    }

    // Nothing in this object changes before this point, which is why a failed load leaves the
    // earlier document usable. Both the document and clName must be set before saverWeap, which
    // reads them.
    weaponData = std::move(doc);
    clName = cl;
    if (!expired.empty()) saverWeap();
    return true;
}

bool ScladData::loadKamo(std::string_view path) {
    pugi::xml_document doc;
    if (!LoadDocument(path, doc)) return false;
    kamoData = std::move(doc);
    kName = path;
    return true;
}

bool ScladData::saverWeap() const {
    // Without a name or a root element nothing has been loaded, and stopping here avoids writing
    // an empty document.
    if (clName.empty() || !weaponData.document_element()) return false;
    return DataSaver::saveXmlFile(clName, weaponData);
}

bool ScladData::saverKamo() const {
    if (kName.empty() || !kamoData.document_element()) return false;
    return DataSaver::saveXmlFile(kName, kamoData);
}

}  // namespace kravix
