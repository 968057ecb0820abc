#pragma once
// The map description the lobby lists and the match reads: one small data asset per map, loaded
// by its code in decimal ("0", "1", ...). The geometry lives apart, in "maps/<targetLevel>".
#include <cstdint>
#include <memory>
#include <string>

#include "game/character/weapons/DataReader.h"

namespace kravix {

enum class MapType : uint8_t { tdm = 0, ptb = 1 };

struct Map {
    std::string targetLevel;
    MapType type = MapType::tdm;
    uint8_t maxPlayers = 10;
    int32_t maxRounds = 6;
    // Seconds; the lobby shows whole minutes.
    int32_t roundTime = 2;
    std::string mapName;
    uint8_t mapCode = 0;

    // Null with the reason in `error` for a bad member, or a `mapCode` that is not the number
    // the file is loaded by (`path`).
    static std::shared_ptr<Map> Parse(const DataJson& doc, const std::string& path,
                                      std::string& error);
};

// The highest map code the game looks for.
inline constexpr int kMaxMapCode = 255;

// Teaches Resources::Load<Map> to read map descriptions; safe to call often.
void RegisterMapLoader();

// The map with code `code`, or null (one log line) when there is none or it is damaged.
std::shared_ptr<Map> LoadMap(int code);

}  // namespace kravix
