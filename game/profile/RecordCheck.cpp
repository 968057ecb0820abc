/*
 * Checks a plain text against the record that its file name selects and returns the first problem
 * as a sentence, or an empty string. CheckSaveText sends .xml names to CheckXml and compares the
 * other known names with a table of JSON members. CheckXml parses the text, picks a checker by
 * file stem and lets it run only once the root name matches. The checkers share the empty-string
 * convention, so each caller stops at the first non-empty result and passes it up unchanged.
 */
#include "game/profile/RecordCheck.h"

#include <charconv>
#include <filesystem>
#include <set>
#include <vector>

#include "engine/io/XmlText.h"
#include "game/profile/CareerStats.h"
#include "game/profile/DataSaver.h"
#include "game/profile/SaveFiles.h"
#include "game/profile/ScladData.h"

namespace kravix {
namespace {

constexpr JsonMember kProfileMembers[] = {
    {"_nikname", JsonKind::Text},    {"_xp", JsonKind::Int32},       {"_rank", JsonKind::Int32},
    {"_gameClass", JsonKind::Int32}, {"_vb", JsonKind::Int32},       {"_kr", JsonKind::Int32},
    {"_cr", JsonKind::Int32},        {"_bonusDate", JsonKind::Text}, {"local", JsonKind::Int32}};

// Puts setName ahead of the kLoadoutMembers names, which are all int32; the value of setName is
// judged later, in CheckSaveText.
std::vector<JsonMember> LoadoutMembers() {
    std::vector<JsonMember> members{{"setName", JsonKind::Text}};
    for (auto name : kLoadoutMembers)
        members.push_back({name, JsonKind::Int32});
    return members;
}

std::string CheckJson(std::string_view text, std::span<const JsonMember> members) {
    auto json = ParseJson(text);
    if (!json) return "not JSON";
    return CheckJsonMembers(*json, members);
}

// The number must fill the whole text: "12" passes, while "", "12 " and "+5" fail, and 2147483648
// fails because it overflows int32. "-3" passes only when nonNegative is false.
bool IsInt(std::string_view text, bool nonNegative = false) {
    int32_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() && end == text.data() + text.size() && !(nonNegative && v < 0);
}

std::string Where(pugi::xml_node node) {
    std::string where = "<" + std::string(node.name());
    if (auto id = node.attribute("id")) where += " id=\"" + std::string(id.value()) + "\"";
    return where + ">";
}

// The element's child `name` holds an int32.
std::string CheckIntChild(pugi::xml_node node, const char* name, bool nonNegative = false) {
    auto child = node.child(name);
    if (!child) return Where(node) + " has no <" + name + ">";
    // An element that is there but empty yields an empty text, so it is reported here and not as
    // missing.
    if (!IsInt(child.text().get(), nonNegative))
        return Where(node) + " <" + name + "> is \"" + child.text().get() + "\", not a number";
    return {};
}

// Children all named `element`, each with a unique int32 id.
std::string CheckIds(pugi::xml_node root, const char* element) {
    // Ids are compared as numbers, so "1" and "01" count as the same id.
    std::set<int32_t> ids;
    for (auto child : root.children()) {
        // Text between the elements is passed over; only elements are held to the expected name.
        if (child.type() != pugi::node_element) continue;
        if (std::string_view(child.name()) != element)
            return Where(root) + " holds " + Where(child) + "; only <" + element +
                   "> belongs there";
        // A missing attribute reads as an empty string, which from_chars rejects, so it gets the
        // same answer as an id that is not a number.
        std::string_view id = child.attribute("id").value();
        int32_t v = 0;
        auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), v);
        if (ec != std::errc() || end != id.data() + id.size())
            return Where(child) + " needs a numeric id";
        if (!ids.insert(v).second) return Where(child) + ": the id is used twice";
    }
    return {};
}

// count is "t" with a readable day, or a count of permanent copies.
std::string CheckCount(pugi::xml_node item) {
    auto count = item.child("count");
    if (!count) return Where(item) + " has no <count>";
    // The "t" mark has to be tested before the number check, which would reject it. Any other text
    // must be a count of zero or more.
    if (std::string_view(count.text().get()) != "t") return CheckIntChild(item, "count", true);
    // WeapLoad reads expiry days through this same function, so both apply one idea of what a
    // readable day is.
    if (!ParseItemDay(item.child("day").text().get()))
        return Where(item) + " is time-limited but has no readable <day>";
    return {};
}

std::string CheckWeapons(pugi::xml_node root) {
    // Once this passes, every element under the root is an item, so the loop below, which visits
    // items by name, skips no element.
    if (auto problem = CheckIds(root, "item"); !problem.empty()) return problem;
    for (auto item : root.children("item")) {
        std::string problem = CheckIntChild(item, "weapon", true);
        // Each further check runs only while problem is empty, so the first fault found in the
        // item is the one reported.
        if (problem.empty()) problem = CheckCount(item);
        for (const char* kamo : {"kamo1", "kamo2", "kamo3", "kamo4"})
            if (problem.empty()) problem = CheckIntChild(item, kamo, true);
        if (!problem.empty()) return problem;
    }
    return {};
}

std::string CheckSkins(pugi::xml_node root) {
    if (auto problem = CheckIds(root, "item"); !problem.empty()) return problem;
    for (auto item : root.children("item")) {
        std::string problem = CheckIntChild(item, "skin", true);
        if (problem.empty()) problem = CheckCount(item);
        if (!problem.empty()) return problem;
    }
    return {};
}

// Weapon ids must be unique in the file, but kamo ids only within their own weapon: kamo 3 may
// stand under both weapon 1 and weapon 2. A root without weapons passes, which is what
// NewKamoDocument creates.
std::string CheckKamo(pugi::xml_node root) {
    if (auto problem = CheckIds(root, "weapon"); !problem.empty()) return problem;
    for (auto weapon : root.children("weapon"))
        if (auto problem = CheckIds(weapon, "kamo"); !problem.empty()) return problem;
    return {};
}

std::string CheckBoxes(pugi::xml_node root) {
    // Box ids are kept as text, not as numbers like the ids in CheckIds, so "1" and "01" are two
    // different boxes and any non-empty id will do.
    std::set<std::string> names;
    for (auto box : root.children()) {
        if (box.type() != pugi::node_element) continue;
        if (std::string_view(box.name()) != "box")
            return "<boxes> holds " + Where(box) + "; only <box> belongs there";
        std::string id = box.attribute("id").value();
        if (id.empty()) return "a <box> needs an id";
        if (!names.insert(id).second) return Where(box) + ": the id is used twice";
        std::string_view bonus = box.child("bonus").text().get();
        // A missing bonus element reads as an empty text and is refused here too.
        if (bonus != "0" && bonus != "1") return Where(box) + " <bonus> must be 0 or 1";
        if (auto problem = CheckIntChild(box, "count"); !problem.empty()) return problem;
    }
    return {};
}

std::string CheckStatValues(pugi::xml_node group, std::span<const std::string_view> ids) {
    for (auto id : ids) {
        // The lookup needs a null-terminated string, which a string_view does not promise, hence
        // the temporary copy. Only direct children of the group are searched.
        auto stat = group.find_child_by_attribute("stat", "id", std::string(id).c_str());
        if (!stat) return Where(group) + " has no <stat id=\"" + std::string(id) + "\">";
        if (!IsInt(stat.text().get())) return Where(stat) + " does not hold a number";
    }
    return {};
}

std::string CheckStats(pugi::xml_node root) {
    // The "kills" stat is itself a group: the kKillStatIds are looked up inside it and the
    // kStatIds directly under the root, so a kill stat placed at the root does not count.
    auto kills = root.find_child_by_attribute("stat", "id", "kills");
    if (!kills) return "<stats> has no <stat id=\"kills\">";
    if (auto problem = CheckStatValues(kills, kKillStatIds); !problem.empty()) return problem;
    return CheckStatValues(root, kStatIds);
}

std::string CheckXml(const std::string& stem, std::string_view text) {
    pugi::xml_document doc;
    if (!XmlFromText(text, doc)) return "not a well-formed XML document";
    pugi::xml_node root = doc.document_element();
    const std::string rootName = root.name();
    // Compares the root name before running the check, so a checker can rely on being handed the
    // kind of root it was written for.
    auto expect = [&](const std::string& wanted,
                      std::string (*check)(pugi::xml_node)) -> std::string {
        if (rootName != wanted)
            return "the root element is <" + rootName + ">, the game wants <" + wanted + ">";
        return check(root);
    };
    if (stem == kBoxesFile) return expect("boxes", CheckBoxes);
    if (stem == kStatsFile) return expect("stats", CheckStats);
    // The index matters as well as the name: only categories that are also class names, the first
    // four, have a skin file. "snipSkins" at index 3 is checked as skins, while "pistSkins" at
    // index 4 matches nothing.
    for (size_t i = 0; i < std::size(kCategories); ++i) {
        const std::string c(kCategories[i]);
        if (stem == c) return expect(c, CheckWeapons);
        if (stem == c + "Kamo") return expect(c + "Kamo", CheckKamo);
        if (i < std::size(kClassNames) && stem == c + "Skins")
            return expect(c + "Skins", CheckSkins);
    }
    // A stem that matches no known file passes once its XML is well formed.
    return {};
}

}  // namespace

std::string CheckSaveText(std::string_view file, std::string_view text) {
    const std::filesystem::path path(file);
    const std::string name = path.filename().string();
    // The extension decides first, which keeps "kravix.xml", the boxes file, apart from the JSON
    // files that end in .kravix.
    if (path.extension() == ".xml") return CheckXml(path.stem().string(), text);
    if (name == kProfileFile) return CheckJson(text, kProfileMembers);
    if (name == kSettingsFile) return CheckJson(text, DataFileMembers());
    // File and class share the index n: "set2.kravix" is found at n = 1, so its setName must be
    // kClassNames[1], "med".
    for (size_t n = 0; n < std::size(kLoadoutFiles); ++n) {
        if (name != kLoadoutFiles[n]) continue;
        // Built on the first loadout check and reused by later ones.
        static const std::vector<JsonMember> loadout = LoadoutMembers();
        if (auto problem = CheckJson(text, loadout); !problem.empty()) return problem;
        // The text is parsed again and used without a test. This relies on CheckJson having
        // returned early for text that does not parse or has no setName string, so the order must
        // stay.
        std::string setName = ParseJson(text)->at("setName").get<std::string>();
        if (setName != kClassNames[n])
            return "setName is \"" + setName + "\", but " + name + " holds the loadout of \"" +
                   std::string(kClassNames[n]) + "\"";
        return {};
    }
    return ParseJsonObject(text) ? "" : "not a JSON object";
}

}  // namespace kravix
