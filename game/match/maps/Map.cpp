/*
 * Reads a map description into a Map and loads it by code. RegisterMapLoader hands Map::Parse to
 * the resource system, and LoadMap does that before each load, so callers need no setup. Parse
 * returns a whole Map or null.
 */
#include "game/match/maps/Map.h"

#include "engine/core/Resources.h"

namespace kravix {

std::shared_ptr<Map> Map::Parse(const DataJson& doc, const std::string& path, std::string& error) {
    DataReader r(path);
    auto m = std::make_shared<Map>();
    // These are read as 32 bits and narrowed only after the range checks.
    int32_t type = 0;
    int32_t maxPlayers = m->maxPlayers;
    int32_t mapCode = -1;
    r.Text(doc, "targetLevel", m->targetLevel, true);
    r.Int(doc, "type", type, false, 0, 1);
    r.Int(doc, "maxPlayers", maxPlayers, false, 2, 255);
    r.Int(doc, "maxRounds", m->maxRounds, false, 1, 1000);
    r.Int(doc, "roundTime", m->roundTime, false, 1, 24 * 3600);
    r.Text(doc, "mapName", m->mapName, true);
    r.Int(doc, "mapCode", mapCode, true, 0, kMaxMapCode);
    if (r.ok() && m->targetLevel.empty()) r.Fail("targetLevel", "is empty");
    // A file loaded as "7" must say 7; one loaded as "07" would fail.
    if (r.ok() && std::to_string(mapCode) != path) r.Fail("mapCode", "is not the file's number");
    if (!r.ok()) {
        error = r.error();
        return nullptr;
    }
    m->type = static_cast<MapType>(type);
    m->maxPlayers = static_cast<uint8_t>(maxPlayers);
    m->mapCode = static_cast<uint8_t>(mapCode);
    return m;
}

void RegisterMapLoader() {
    RegisterDataLoader<Map>(Map::Parse);
}

std::shared_ptr<Map> LoadMap(int code) {
    if (code < 0 || code > kMaxMapCode) return nullptr;
    RegisterMapLoader();
    return Resources::Load<Map>(std::to_string(code));
}

}  // namespace kravix
