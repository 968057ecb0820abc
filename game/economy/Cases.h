#pragma once
// A case's prize table and what winning a prize does: the draw by cumulative chances and the
// storing of the prize in the owned-item files and the profile.
#include <pugixml.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/io/Culture.h"

namespace kravix {

// Prize kinds.
enum class type : int32_t { weapon = 0, skin, xp, kamo, grenade, res, kred, vb, crown };

// How long a weapon prize lasts.
enum class countWin : int32_t {
    oneH = 0,
    twoH,
    threeH,
    oneD,
    threeD,
    sevenD,
    oneC,
    twoC,
    threeC,
    sevenC,
    forever
};

// What a prize template gives.
struct item {
    type itemType = type::weapon;
    int32_t itemId = 0;     // weapon number, or the amount of a currency prize
    int32_t itemClass = 1;  // category 1..6: "sht", "med", "eng", "snip", "pist", "knife"
    int32_t kamiId = 0;     // camouflage number of a camouflage prize
};

struct CasePrize {
    std::string picture;  // the sprite path the strip and the prize list show
    item prize;
};

// The chances of a case, or of the machine's three tiers and its bonus round: cumulative
// thresholds in percent, one per prize, the last one 100; a duration and a text per prize (the
// amount of an experience or currency prize of the machine). An empty tier is not used.
struct boxType {
    std::vector<float> chanses1, chanses2, chanses3, chansesBonus;
    std::vector<countWin> w1, w2, w3, wBonus;
    std::vector<std::string> texts1, texts2, texts3, textBonus;
};

// The first index whose threshold is at least r (0..100), or -1 past the last threshold.
int32_t DrawPrize(const std::vector<float>& chanses1, float r);

// The seconds a duration adds; 0 for the durations that add nothing and for forever.
int64_t DurationSeconds(countWin w);

// Owned-item documents already read in this visit, by file name.
using PrizeFiles = std::map<std::string, std::shared_ptr<pugi::xml_document>>;

// Stores a won prize lasting w in its owned-item file or the profile, then saves the profile.
// now is the local time a time-limited prize counts from. False when a file could not be read
// or written (the profile is still saved when only the item file failed).
bool SaveItem(const item& prize, countWin w, PrizeFiles& xFiles, const DateTime& now);

struct CasePrize;
// Reads into xFiles every owned-item document these prizes are stored in; false (and a log line)
// when one cannot be read, so that nothing is sold that could not be stored.
bool OpenPrizeFiles(const std::vector<CasePrize>& prizes, PrizeFiles& xFiles);

// What storing a prize of the loot-box machine did, for its result list.
struct BoxPrizeResult {
    // The owned-item document it changed (kept in xFiles, written by the caller); empty for none.
    std::string file;
    // Weapons, skins and camouflages get an entry in the result list.
    bool listed = false;
    int32_t icon = 0;  // 0 none, 1 copies, 2 time left
    std::string text;
    // False when its document could not be read: nothing was stored.
    bool ok = true;
};

// Stores a prize of the machine lasting w: weapons, skins and camouflages into their owned-item
// documents in xFiles (not written), experience through checkXP and currencies into the profile
// (not saved), by the whole amount in `text`. Grenades and revives store nothing.
BoxPrizeResult StoreBoxPrize(const item& prize, countWin w, std::string_view text,
                             PrizeFiles& xFiles, const DateTime& now);

}  // namespace kravix
