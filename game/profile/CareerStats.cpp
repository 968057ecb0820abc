/*
 * Reads the player's career counters from an XML document and adds finished matches to them. The
 * field tables tie each id in the XML to a member of CareerStats, and ForEachStat walks the
 * document through them, so reading and adding go by the same ids. Reading copies the values out;
 * adding first turns the match into a CareerStats of increments and then rewrites each value in
 * place. LoadCareerStats and AddMatchToStats wrap these two around the saved file, and both start
 * from LoadStatsDocument.
 */
#include "game/profile/CareerStats.h"

#include <charconv>
#include <limits>
#include <span>
#include <string>

#include "engine/core/Log.h"
#include "engine/io/XmlText.h"
#include "game/profile/DataSaver.h"
#include "game/profile/SaveFiles.h"

namespace kravix {
namespace {

// Pairs an id with a pointer to member, so s.*f.member reaches the value in either the totals or
// the increments of one match.
struct Field {
    std::string_view id;
    int32_t CareerStats::*member;
};

constexpr Field kKillFields[] = {{"killsAll", &CareerStats::killsAll},
                                 {"killsInHead", &CareerStats::killsInHead},
                                 {"killsInSlide", &CareerStats::killsInSlide},
                                 {"killsMina", &CareerStats::killsMina}};
// An id added here also belongs in kStatIds, and a kill id in kKillStatIds: NewStatsDocument
// creates its elements from those lists, and a stat without an element is neither read nor added
// to.
constexpr Field kPlainFields[] = {{"death", &CareerStats::death},
                                  {"pvpWin", &CareerStats::pvpWin},
                                  {"pvpLose", &CareerStats::pvpLose},
                                  {"resCount", &CareerStats::resCount},
                                  {"bombSetup", &CareerStats::bombSetup},
                                  {"bombDeact", &CareerStats::bombDeact},
                                  {"bombActivate", &CareerStats::bombActivate},
                                  {"addHp", &CareerStats::addHp},
                                  {"addBr", &CareerStats::addBr}};

constexpr std::string_view kKillsGroup = "kills";

// Clamps instead of wrapping. The sum of two int32_t values fits int64_t, so AddMatch adds first
// and clamps after: 2147483640 + 10 is stored as 2147483647.
int32_t Saturate(int64_t v) {
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// A value written by hand that is not a decimal integer counts 0, as a missing one does.
int32_t StatValue(pugi::xml_node stat) {
    std::string_view text = stat.text().get();
    while (!text.empty() && (text.front() == ' ' || text.front() == '\n' || text.front() == '\t' ||
                             text.front() == '\r'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\t' ||
                             text.back() == '\r'))
        text.remove_suffix(1);
    int64_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text has to be consumed, so "12a" gives 0, as does a number beyond int64_t.
    // 3000000000 still parses and is clamped to 2147483647.
    if (ec != std::errc() || end != text.data() + text.size()) return 0;
    return Saturate(v);
}

void SetStatValue(pugi::xml_node stat, int32_t v) {
    stat.text().set(std::to_string(v).c_str());
}

// The result points into one of the static tables and stays valid after the call; null means the
// id is unknown.
const Field* FindField(std::span<const Field> fields, std::string_view id) {
    for (const auto& f : fields)
        if (f.id == id) return &f;
    return nullptr;
}

// Calls visit(stat, field) for every known stat of the document.
template <class Visit>
void ForEachStat(pugi::xml_node root, Visit&& visit) {
    for (auto stat : root.children("stat")) {
        std::string_view id = stat.attribute("id").value();
        // The group element is not visited itself, only its children. A kill id outside the group,
        // or a plain id inside it, matches no table and is passed over.
        if (id == kKillsGroup) {
            for (auto kill : stat.children("stat"))
                if (auto f = FindField(kKillFields, kill.attribute("id").value())) visit(kill, *f);
        } else if (auto f = FindField(kPlainFields, id)) {
            visit(stat, *f);
        }
    }
}

CareerStats MatchAsStats(const MatchStats& m) {
    CareerStats s;
    s.killsAll = m.kills;
    s.killsInHead = m.killsInHead;
    s.killsInSlide = m.killsInSlide;
    s.killsMina = m.killsMina;
    s.death = m.death;
    // One of the two goes up by one with every match; a result other than a win counts as lost.
    s.pvpWin = m.won ? 1 : 0;
    s.pvpLose = m.won ? 0 : 1;
    s.resCount = m.countRes;
    s.bombSetup = m.bombSetupCount;
    s.bombDeact = m.bombDeactCount;
    s.bombActivate = m.bombExpCount;
    s.addHp = m.countAddHp;
    s.addBr = m.countAddBr;
    return s;
}

bool LoadStatsDocument(pugi::xml_document& doc) {
    auto text = DataSaver::loadXmlFile(kStatsFile);
    // The root name is checked too: a document without a root element gives an empty name, which
    // fails here.
    if (text && XmlFromText(*text, doc) &&
        std::string_view(doc.document_element().name()) == "stats")
        return true;
    Log::Error("error");
    return false;
}

}  // namespace

void NewStatsDocument(pugi::xml_document& doc) {
    doc.reset();
    auto root = doc.append_child("stats");
    auto kills = root.append_child("stat");
    kills.append_attribute("id").set_value(kKillsGroup.data());
    for (auto id : kKillStatIds) {
        auto stat = kills.append_child("stat");
        stat.append_attribute("id").set_value(std::string(id).c_str());
        SetStatValue(stat, 0);
    }
    for (auto id : kStatIds) {
        auto stat = root.append_child("stat");
        stat.append_attribute("id").set_value(std::string(id).c_str());
        SetStatValue(stat, 0);
    }
}

CareerStats ReadCareerStats(const pugi::xml_document& doc) {
    CareerStats s;
    // Ids absent from the document are not visited and keep the 0 of the new record. If an id
    // occurs twice, the later element wins.
    ForEachStat(doc.document_element(),
                [&](pugi::xml_node stat, const Field& f) { s.*f.member = StatValue(stat); });
    return s;
}

std::optional<CareerStats> LoadCareerStats() {
    pugi::xml_document doc;
    if (!LoadStatsDocument(doc)) return std::nullopt;
    return ReadCareerStats(doc);
}

void AddMatch(pugi::xml_document& doc, const MatchStats& match) {
    CareerStats add = MatchAsStats(match);
    ForEachStat(doc.document_element(), [&](pugi::xml_node stat, const Field& f) {
        // Only elements already present are changed. Unreadable text counts 0, so after a match
        // with 3 deaths it becomes "3".
        SetStatValue(stat, Saturate(int64_t{StatValue(stat)} + add.*f.member));
    });
}

bool AddMatchToStats(const MatchStats& match) {
    pugi::xml_document doc;
    // Going on with an empty document would overwrite the career totals, hence the return before
    // the save.
    if (!LoadStatsDocument(doc)) return false;
    AddMatch(doc, match);
    return DataSaver::saveXmlFile(kStatsFile, doc);
}

}  // namespace kravix
