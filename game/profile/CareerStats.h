#pragma once
// The career statistics file "stats.xml": read by the statistics screen, added to by every
// match end.
#include <pugixml.hpp>

#include <cstdint>
#include <optional>
#include <string_view>

namespace kravix {

// The children of the "kills" group, then the plain values, in file order.
inline constexpr std::string_view kKillStatIds[] = {"killsAll", "killsInHead", "killsInSlide",
                                                    "killsMina"};
inline constexpr std::string_view kStatIds[] = {"death",        "pvpWin",    "pvpLose",
                                                "resCount",     "bombSetup", "bombDeact",
                                                "bombActivate", "addHp",     "addBr"};

struct CareerStats {
    int32_t killsAll = 0;
    int32_t killsInHead = 0;
    int32_t killsInSlide = 0;
    int32_t killsMina = 0;
    int32_t death = 0;
    int32_t pvpWin = 0;
    int32_t pvpLose = 0;
    int32_t resCount = 0;
    int32_t bombSetup = 0;
    int32_t bombDeact = 0;
    int32_t bombActivate = 0;
    int32_t addHp = 0;
    int32_t addBr = 0;
    bool operator==(const CareerStats&) const = default;
};

// What one match adds for the local player, from the soldier's counters and the result.
struct MatchStats {
    int32_t kills = 0;
    int32_t killsInHead = 0;
    int32_t killsInSlide = 0;
    int32_t killsMina = 0;
    int32_t death = 0;
    int32_t countRes = 0;
    int32_t countAddHp = 0;
    int32_t countAddBr = 0;
    int32_t bombSetupCount = 0;
    int32_t bombDeactCount = 0;
    int32_t bombExpCount = 0;
    bool won = false;
};

// A new statistics file: every value 0.
void NewStatsDocument(pugi::xml_document& doc);
// The values by id; missing or unreadable ones count 0.
CareerStats ReadCareerStats(const pugi::xml_document& doc);
// Reads "stats.xml"; logs "error" and gives nullopt when it cannot be read or parsed.
std::optional<CareerStats> LoadCareerStats();
// Adds the match to the values of the document by id (saturating at the int32 range).
void AddMatch(pugi::xml_document& doc, const MatchStats& match);
// Reads "stats.xml", adds the match and saves it. When the file cannot be read it logs "error",
// leaves it as it is and returns false.
bool AddMatchToStats(const MatchStats& match);

}  // namespace kravix
