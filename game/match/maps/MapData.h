#pragma once
// A match map's layout as data ("maps/<targetLevel>"): the solid pieces (blocks, ramps, stairs,
// props) with their materials, the light, the playable area, the spawn point groups, the bomb
// sites and the bomb's restart pose. Ramps and stairs are expanded into oriented boxes on load,
// so the scene builder, the navigation tools and the minimap all see the same solids.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "game/character/weapons/DataReader.h"

namespace kravix {

enum class MapPieceKind { block, ramp, step, crate, barrel };

// One solid box: `size` along its own axes, turned by `rotation` about `center`.
struct MapPiece {
    std::string name;
    MapPieceKind kind = MapPieceKind::block;
    Vector3 center;
    Vector3 size = Vector3::one();
    Quaternion rotation;
    std::string material;
};

struct MapSpawn {
    Vector3 position;
    // Degrees about Y; 0 faces +z.
    float yaw = 0.0f;
};

struct MapLight {
    Vector3 sunEuler{50.0f, -30.0f, 0.0f};
    Color sunColor = Color::white();
    float intensity = 1.0f;
    Color ambient{0.35f, 0.37f, 0.42f, 1.0f};
    Color sky{0.53f, 0.70f, 0.88f, 1.0f};
};

struct MapData {
    // The scene name, the map's `targetLevel`.
    std::string level;
    // The playable area: nobody stands outside it.
    Vector3 boundsMin;
    Vector3 boundsMax;
    MapLight light;
    std::vector<MapPiece> pieces;
    std::vector<MapSpawn> spawnPos1;
    std::vector<MapSpawn> spawnPos2;
    // Bomb sites, plant-the-bomb maps only.
    bool hasSites = false;
    Vector3 plant1;
    Vector3 plant2;
    bool hasBomb = false;
    Vector3 bombPosition;
    Vector3 bombEuler;

    // Null with the reason in `error`. Point-symmetric maps ("mirror": true) list one half:
    // every piece not marked "mid" and the first side's spawns get a copy turned half about
    // the Y axis through the origin, the copies of the spawns being the second side.
    static std::shared_ptr<MapData> Parse(const DataJson& doc, const std::string& level,
                                          std::string& error);
};

// The resource path of a level's layout.
std::string MapDataPath(std::string_view level);

// Teaches Resources::Load<MapData> to read layouts; safe to call often.
void RegisterMapDataLoader();

// The layout of scene `level`, or null (one log line).
std::shared_ptr<MapData> LoadMapData(std::string_view level);

}  // namespace kravix
