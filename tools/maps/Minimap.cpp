/*
 * Looks straight down on the level with one ray per pixel and turns what the rays meet into a
 * picture. The ray pass fills a height and a colour for the whole image before the shading pass
 * starts, because shading compares each pixel with its neighbours. Spawn and site marks are
 * stamped last, over the finished ground. Canvas holds the mapping from world to pixels that the
 * marks use, and the ray pass applies its inverse.
 */
#include "tools/maps/Minimap.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "game/match/maps/Map.h"
#include "game/match/maps/MapData.h"
#include "game/match/maps/MapMaterials.h"
#include "game/match/maps/MatchSceneBuilder.h"
#include "tools/maps/NavGenerator.h"

namespace kravix {
namespace {

const Color kTeam1(0.20f, 0.55f, 1.0f, 1.0f);
const Color kTeam2(1.0f, 0.30f, 0.20f, 1.0f);
const Color kSite(1.0f, 0.27f, 0.0f, 1.0f);

struct Canvas {
    PixelImage image;
    float scale = 1.0f;
    Vector3 min;

    // Pixels outside the image are dropped, so a disc near the border may hang over it. A pixel is
    // overwritten, not blended, and comes out opaque.
    void Put(int x, int y, const Color& c) {
        if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
        const Color32 p(c);
        uint8_t* at = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
        at[0] = p.r;
        at[1] = p.g;
        at[2] = p.b;
        at[3] = 255;
    }
    // A disc (or a ring of `thickness` pixels) at the world point `p`.
    void Disc(const Vector3& p, float radius, const Color& c, float thickness = 0.0f) {
        // World x and z become pixels by distance from `min`: with min.x = -50 and 5 pixels per
        // unit, x = -40 lands on column 50.
        const float cx = (p.x - min.x) * scale;
        const float cy = (p.z - min.z) * scale;
        const int r = static_cast<int>(std::ceil(radius));
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                const float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
                // A thickness of 0 fills the disc. With radius 15 and thickness 2.5, only pixels
                // 12.5 to 15 away from the centre are kept.
                if (d > radius || (thickness > 0.0f && d < radius - thickness)) continue;
                Put(static_cast<int>(cx) + dx, static_cast<int>(cy) + dy, c);
            }
    }
};

}  // namespace

PixelImage DrawMinimap(const MatchScene& scene, int width) {
    Canvas cv;
    const MapData& d = *scene.data;
    const Vector3 size = d.boundsMax - d.boundsMin;
    cv.min = d.boundsMin;
    // One scale serves both axes, so the map keeps its proportions: 100 units across 512 pixels
    // gives 5.12, and a depth of 60 then gives 307 rows.
    cv.scale = static_cast<float>(width) / size.x;
    cv.image.width = width;
    cv.image.height = std::max(1, static_cast<int>(size.z * cv.scale + 0.5f));
    cv.image.rgba.assign(static_cast<size_t>(cv.image.width) * cv.image.height * 4, 0);

    std::map<const Collider*, const MapPiece*> pieceOf;
    // Colliders are paired with pieces by index, which holds only while the level's children stand
    // in the same order as `pieces`.
    const auto& children = scene.level->transform()->children();
    for (size_t i = 0; i < children.size() && i < d.pieces.size(); ++i)
        if (auto* c = children[i]->gameObject()->GetComponent<Collider>())
            pieceOf[c] = &d.pieces[i];

    const float top = d.boundsMax.y + 1.0f;
    // A pixel whose ray meets nothing keeps the lowest height and this dark grey.
    std::vector<float> height(static_cast<size_t>(cv.image.width) * cv.image.height, d.boundsMin.y);
    std::vector<Color> colour(height.size(), Color(0.1f, 0.1f, 0.1f, 1.0f));
    for (int y = 0; y < cv.image.height; ++y)
        for (int x = 0; x < cv.image.width; ++x) {
            const Vector3 from(d.boundsMin.x + (static_cast<float>(x) + 0.5f) / cv.scale, top,
                               d.boundsMin.z + (static_cast<float>(y) + 0.5f) / cv.scale);
            RaycastHit hit;
            if (!Physics::Raycast(from, Vector3::down(), hit, top - d.boundsMin.y + 1.0f,
                                  LevelMask()))
                continue;
            const size_t i = static_cast<size_t>(y) * cv.image.width + x;
            height[i] = hit.point.y;
            auto it = pieceOf.find(hit.collider);
            // The height is already stored here, so a collider without a piece stays grey but
            // still casts edges.
            if (it == pieceOf.end()) continue;
            const auto m = MapMaterial(it->second->material);
            // Brightness runs from 0.70 at the bottom of the bounds to 1.30 at the top.
            const float lift = std::clamp((hit.point.y - d.boundsMin.y) / size.y, 0.0f, 1.0f);
            colour[i] = m->color * (0.70f + 0.6f * lift);
        }
    for (int y = 0; y < cv.image.height; ++y)
        for (int x = 0; x < cv.image.width; ++x) {
            const size_t i = static_cast<size_t>(y) * cv.image.width + x;
            Color c = colour[i];
            // Edges where the height steps, lit from the north-west.
            const float west = x > 0 ? height[i - 1] : height[i];
            const float north = y + 1 < cv.image.height
                                    ? height[i + static_cast<size_t>(cv.image.width)]
                                    : height[i];
            // A wall top 2 units above the floor to its west and north gets 4 and is brightened;
            // the floor just east of that wall gets -2 and is darkened. On the west and north
            // borders the missing neighbour counts as level.
            const float step = (height[i] - west) + (height[i] - north);
            if (step > 0.3f) c = c * 1.25f;
            if (step < -0.3f) c = c * 0.55f;
            c.a = 1.0f;
            cv.Put(x, y, Color(std::min(c.r, 1.0f), std::min(c.g, 1.0f), std::min(c.b, 1.0f), 1));
        }
    // Marks grow with the scale but keep a radius of at least 2 pixels, so they stay visible on
    // large maps.
    const float dot = std::max(2.0f, 0.6f * cv.scale);
    for (const MapSpawn& s : d.spawnPos1)
        cv.Disc(s.position, dot, kTeam1);
    for (const MapSpawn& s : d.spawnPos2)
        cv.Disc(s.position, dot, kTeam2);
    if (d.hasSites)
        for (const Vector3& p : {d.plant1, d.plant2}) {
            cv.Disc(p, 3.0f * cv.scale, kSite, std::max(2.0f, 0.5f * cv.scale));
            cv.Disc(p, 0.8f * cv.scale, kSite);
        }
    return cv.image;
}

}  // namespace kravix
