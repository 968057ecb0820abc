/*
 * Reads the lobby's data file and checks it before handing it over. Failures are gathered in one
 * DataReader, and a single one discards the whole result, so a caller gets either complete data or
 * a reason.
 */
#include "game/match/lobby/LobbyData.h"

#include <nlohmann/json.hpp>

#include <charconv>

#include "game/character/weapons/DataReader.h"
#include "game/match/lobby/LobbyTexts.h"
#include "game/match/maps/Map.h"

namespace kravix {
namespace {

constexpr const char* kPath = "lobby/lobby";

// Appends to `out` and returns false at the first entry that is empty or not a text. Entries read
// before it stay in `out`, so the caller has to drop the data after a failure.
bool Strings(DataReader& r, const DataJson& o, const char* key, std::vector<std::string>& out) {
    const DataJson* a = r.Array(o, key, true);
    if (!a) return false;
    for (const DataJson& v : *a) {
        // The type test must come first, because get_ref throws on a value of another type.
        if (!v.is_string() || v.get_ref<const std::string&>().empty()) {
            r.Fail(key, "holds something that is not a text");
            return false;
        }
        out.push_back(v.get<std::string>());
    }
    return true;
}

}  // namespace

std::optional<LobbyData> LoadLobbyData(std::string& error) {
    std::optional<DataJson> doc = ReadDataObject(kPath, error);
    if (!doc) return std::nullopt;
    DataReader r(kPath);
    LobbyData d;
    if (const DataJson* maps = r.Array(*doc, "maps", true)) {
        for (const DataJson& v : *maps) {
            if (!v.is_number_integer() || v.get<int>() < 0 || v.get<int>() > kMaxMapCode) {
                r.Fail("maps", "holds something that is not a map code");
                break;
            }
            d.maps.push_back(v.get<int>());
        }
    }
    if (r.ok() && Strings(r, *doc, "maxPlayers", d.maxPlayers)) {
        for (const std::string& s : d.maxPlayers) {
            unsigned n = 0;
            auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
            // The whole text must be the number: "12a" parses as 12 but `end` stops at the "a",
            // and from_chars accepts neither a leading space nor a plus sign. As 255 is odd, 254
            // is the largest size that passes.
            if (ec != std::errc() || end != s.data() + s.size() || n < 2 || n > 255 || n % 2) {
                r.Fail("maxPlayers", "\"" + s + "\" is not an even player count of 2 to 254");
                break;
            }
        }
    }
    // An index into maxPlayers, so it is read after that list: four sizes allow 0 to 3. An empty
    // list gives the bound 0 instead of -1.
    r.Int(*doc, "maxPlayersChosen", d.maxPlayersChosen, false, 0,
          d.maxPlayers.empty() ? 0 : static_cast<int32_t>(d.maxPlayers.size()) - 1);
    if (const DataJson* regions = r.ok() ? r.Object(*doc, "regions", true) : nullptr) {
        // The sizes are compared when both lists were read, so a bad entry is not followed by a
        // complaint about the count.
        if (Strings(r, *regions, "ru", d.regionsRu) && Strings(r, *regions, "en", d.regionsEn) &&
            (d.regionsRu.size() != kLobbyRegions.size() ||
             d.regionsEn.size() != kLobbyRegions.size()))
            r.Fail("regions", "needs one label for each of the " +
                                  std::to_string(kLobbyRegions.size()) + " regions");
    }
    if (!r.ok()) {
        error = r.error();
        return std::nullopt;
    }
    return d;
}

}  // namespace kravix
