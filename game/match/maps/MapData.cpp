/*
 * Turns a level's JSON into a flat list of boxes with spawn points, light and objectives.
 * MapData::Parse runs one DataReader through the whole document, and PieceReader appends to the
 * same MapData, so a failure in one helper makes the parse return null. Ramps and stairs become
 * rotated boxes, and with "mirror" one half of the map is written and the other is that half
 * turned 180 degrees about the vertical axis through the origin. LoadMapData registers the loader
 * before it asks for the level.
 */
#include "game/match/maps/MapData.h"

#include <nlohmann/json.hpp>

#include <cmath>

#include "engine/core/Resources.h"
#include "game/match/maps/MapMaterials.h"

namespace kravix {
namespace {

// More than any map needs; a damaged file cannot make the builder run away.
constexpr size_t kMaxPieces = 4000;
constexpr size_t kMaxSpawns = 64;
constexpr float kMaxExtent = 1000.0f;
// Risers of generated stairs stay under the soldier's step offset.
constexpr float kStepRise = 0.25f;
constexpr float kDefaultRampThickness = 0.4f;

// A NaN fails these comparisons too, so it counts as not sane.
bool Sane(const Vector3& v) {
    return std::fabs(v.x) <= kMaxExtent && std::fabs(v.y) <= kMaxExtent &&
           std::fabs(v.z) <= kMaxExtent;
}

struct PieceReader {
    DataReader& r;
    MapData& out;

    // Appends the pieces of one entry. Block, Ramp and Stairs set only the shape; name and
    // material are added here, over the range from first to last, because one flight makes many
    // pieces.
    void Read(const DataJson& e, bool mirrored) {
        std::string kind;
        std::string name;
        std::string material;
        r.Text(e, "kind", kind, true);
        r.Text(e, "name", name, false);
        r.Text(e, "material", material, true);
        if (!r.ok()) return;
        if (!IsMapMaterial(material)) return r.Fail("material", "names no known material");
        bool mid = false;
        r.Bool(e, "mid", mid);
        const size_t first = out.pieces.size();
        if (kind == "block" || kind == "crate")
            Block(e, kind == "crate" ? MapPieceKind::crate : MapPieceKind::block);
        else if (kind == "ramp")
            Ramp(e);
        else if (kind == "stairs")
            Stairs(e);
        else
            return r.Fail("kind", "is not block, crate, ramp or stairs");
        const size_t last = out.pieces.size();
        for (size_t i = first; i < last; ++i) {
            out.pieces[i].name = name.empty() ? kind : name;
            out.pieces[i].material = material;
        }
        // The end index was taken before the copies are added, so the loop doesn't turn its own
        // output; an entry with "mid" gets no copy.
        if (mirrored && !mid)
            for (size_t i = first; i < last; ++i)
                out.pieces.push_back(Turned(out.pieces[i]));
    }

    // A centre at (3, 1, -5) goes to (-3, 1, 5). The half turn is multiplied on the left so that
    // it applies after the piece's own rotation.
    static MapPiece Turned(MapPiece p) {
        p.center = Vector3(-p.center.x, p.center.y, -p.center.z);
        p.rotation = Quaternion::Euler(0.0f, 180.0f, 0.0f) * p.rotation;
        return p;
    }

    // "at" is the middle of the block's base.
    void Block(const DataJson& e, MapPieceKind kind) {
        Vector3 at;
        Vector3 size;
        float yaw = 0.0f;
        r.Vec3(e, "at", at, true);
        r.Vec3(e, "size", size, true);
        r.Float(e, "yaw", yaw, false, -360.0f, 360.0f);
        if (!r.ok()) return;
        if (!Positive(size) || !Sane(at)) return r.Fail("size", "is not a sane box");
        MapPiece p;
        p.kind = kind;
        p.size = size;
        p.rotation = Quaternion::Euler(0.0f, yaw, 0.0f);
        // Lifts the centre by half the height: a base at y 0 with height 3 gives 1.5.
        p.center = at + Vector3(0.0f, size.y * 0.5f, 0.0f);
        out.pieces.push_back(p);
    }

    // A slab whose top runs from the middle of its lower edge "from" to that of its upper
    // edge "to".
    void Ramp(const DataJson& e) {
        Vector3 from;
        Vector3 to;
        float width = 0.0f;
        float thickness = kDefaultRampThickness;
        r.Vec3(e, "from", from, true);
        r.Vec3(e, "to", to, true);
        r.Float(e, "width", width, true, 0.1f, kMaxExtent);
        r.Float(e, "thickness", thickness, false, 0.05f, 10.0f);
        if (!r.ok()) return;
        const Vector3 d = to - from;
        // Equal rise and run already fails, since the slope must stay below 45 degrees. The length
        // test keeps d long enough to normalize.
        if (!Sane(from) || !Sane(to) || d.magnitude() < 0.1f ||
            std::fabs(d.y) >= Vector3(d.x, 0.0f, d.z).magnitude())
            return r.Fail("to", "does not make a ramp under 45 degrees");
        MapPiece p;
        p.kind = MapPieceKind::ramp;
        p.rotation = Quaternion::LookRotation(d.normalized(), Vector3::up());
        const Vector3 up = p.rotation * Vector3::up();
        p.size = Vector3(width, thickness, d.magnitude());
        // Moves down half the thickness along the slab's own up, so the top face, not the middle,
        // joins the two points. From (0, 0, 0) to (0, 3, 4) with thickness 0.4, up is (0, 0.8,
        // -0.6) and the centre (0, 1.34, 2.12).
        p.center = (from + to) * 0.5f - up * (thickness * 0.5f);
        out.pieces.push_back(p);
    }

    // A solid flight from the floor at "from" (front of the first step) up to "to" (back of
    // the last step, at the height of the top).
    void Stairs(const DataJson& e) {
        Vector3 from;
        Vector3 to;
        float width = 0.0f;
        r.Vec3(e, "from", from, true);
        r.Vec3(e, "to", to, true);
        r.Float(e, "width", width, true, 0.1f, kMaxExtent);
        if (!r.ok()) return;
        const Vector3 run(to.x - from.x, 0.0f, to.z - from.z);
        const float rise = to.y - from.y;
        // The flight may rise twice its run at most; a positive rise also keeps the step count at
        // 1 or more and the run above zero.
        if (!Sane(from) || !Sane(to) || rise <= 0.0f || run.magnitude() < rise * 0.5f)
            return r.Fail("to", "does not make a climbable flight");
        // Rounding up keeps each riser within kStepRise: a rise of 1.1 gives 5 steps of 0.22.
        const int steps = static_cast<int>(std::ceil(rise / kStepRise));
        const Quaternion rot = Quaternion::LookRotation(run.normalized(), Vector3::up());
        const float depth = run.magnitude() / static_cast<float>(steps);
        // Each step is a block from the floor up, so there is no gap beneath. With that rise and a
        // run of 2, step 3 is 0.66 high and its centre lies 1.0 along the run.
        for (int k = 1; k <= steps; ++k) {
            const float h = rise * static_cast<float>(k) / static_cast<float>(steps);
            MapPiece p;
            p.kind = MapPieceKind::step;
            p.rotation = rot;
            p.size = Vector3(width, h, depth);
            p.center = from + run.normalized() * (depth * (static_cast<float>(k) - 0.5f)) +
                       Vector3(0.0f, h * 0.5f, 0.0f);
            out.pieces.push_back(p);
        }
    }

    static bool Positive(const Vector3& s) {
        return s.x > 0.0f && s.y > 0.0f && s.z > 0.0f && Sane(s);
    }
};

// Leaves the output as it is when there is no list; a bad entry ends the reading.
void ReadSpawns(DataReader& r, const DataJson& doc, const char* key, std::vector<MapSpawn>& out) {
    const DataJson* list = r.Array(doc, key, false);
    if (!list) return;
    if (list->size() > kMaxSpawns) return r.Fail(key, "lists too many spawn points");
    for (const DataJson& e : *list) {
        MapSpawn s;
        r.Vec3(e, "at", s.position, true);
        r.Float(e, "yaw", s.yaw, false, -360.0f, 360.0f);
        if (!r.ok()) return;
        out.push_back(s);
    }
}

void ReadLight(DataReader& r, const DataJson& doc, MapLight& light) {
    const DataJson* l = r.Object(doc, "light", false);
    if (!l) return;
    r.Vec3(*l, "sun", light.sunEuler);
    r.Rgb(*l, "color", light.sunColor);
    r.Float(*l, "intensity", light.intensity, false, 0.0f, 8.0f);
    r.Rgb(*l, "ambient", light.ambient);
    r.Rgb(*l, "sky", light.sky);
}

}  // namespace

std::shared_ptr<MapData> MapData::Parse(const DataJson& doc, const std::string& level,
                                        std::string& error) {
    DataReader r(MapDataPath(level));
    auto m = std::make_shared<MapData>();
    m->level = level;
    if (const DataJson* b = r.Object(doc, "bounds", true)) {
        r.Vec3(*b, "min", m->boundsMin, true);
        r.Vec3(*b, "max", m->boundsMax, true);
    }
    if (r.ok() && (!(m->boundsMin.x < m->boundsMax.x && m->boundsMin.y < m->boundsMax.y &&
                     m->boundsMin.z < m->boundsMax.z) ||
                   !Sane(m->boundsMin) || !Sane(m->boundsMax)))
        r.Fail("bounds", "is not a box");
    ReadLight(r, doc, m->light);
    bool mirror = false;
    r.Bool(doc, "mirror", mirror);
    if (const DataJson* pieces = r.Array(doc, "pieces", true)) {
        PieceReader pr{r, *m};
        for (const DataJson& e : *pieces) {
            if (!r.ok()) break;
            pr.Read(e, mirror);
            // Counted after each entry, mirrored copies included.
            if (m->pieces.size() > kMaxPieces) r.Fail("pieces", "are too many");
        }
    }
    ReadSpawns(r, doc, "spawnPos1", m->spawnPos1);
    if (mirror) {
        // The second team's points are the first's after the same half turn. The sign of the added
        // 180 depends on the yaw, so -30 becomes 150, 90 becomes -90 and results stay between -180
        // and 180.
        for (const MapSpawn& s : m->spawnPos1)
            m->spawnPos2.push_back({Vector3(-s.position.x, s.position.y, -s.position.z),
                                    s.yaw + (s.yaw > 0.0f ? -180.0f : 180.0f)});
    } else {
        ReadSpawns(r, doc, "spawnPos2", m->spawnPos2);
    }
    // One plant point alone is an error, as both become required once either is present.
    if (doc.contains("plant1") || doc.contains("plant2")) {
        m->hasSites = true;
        r.Vec3(doc, "plant1", m->plant1, true);
        r.Vec3(doc, "plant2", m->plant2, true);
    }
    if (const DataJson* bomb = r.Object(doc, "bomb", false)) {
        m->hasBomb = true;
        r.Vec3(*bomb, "at", m->bombPosition, true);
        r.Vec3(*bomb, "euler", m->bombEuler, true);
    }
    if (!r.ok()) {
        error = r.error();
        return nullptr;
    }
    return m;
}

std::string MapDataPath(std::string_view level) {
    return "maps/" + std::string(level);
}

void RegisterMapDataLoader() {
    RegisterDataLoader<MapData>([](const DataJson& doc, const std::string& path,
                                   std::string& error) {
        // Strips the prefix, because Parse adds it again through MapDataPath: "maps/x" becomes
        // "x".
        const std::string_view level =
            std::string_view(path).starts_with("maps/") ? std::string_view(path).substr(5) : path;
        return MapData::Parse(doc, std::string(level), error);
    });
}

std::shared_ptr<MapData> LoadMapData(std::string_view level) {
    RegisterMapDataLoader();
    return Resources::Load<MapData>(MapDataPath(level));
}

}  // namespace kravix
