/*
 * Turns a map's layout into scene objects, then lets registered steps add the rest.
 * BuildMatchScene loads the map and its data, has BuildMatchWorld make the light, geometry, spawn
 * groups and site markers, attaches the navigation graph and runs the steps last. Collision and
 * drawing are split: each piece gets its own object with a collider, while the visible boxes are
 * merged into one mesh per material. The list of steps is shared by the whole program and outlives
 * any one scene.
 */
#include "game/match/maps/MatchSceneBuilder.h"

#include <map>
#include <span>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Matrix4x4.h"
#include "engine/physics/Collider.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshCombiner.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "game/common/MultiplayerRoomState.h"
#include "game/match/maps/Map.h"
#include "game/match/maps/MapData.h"
#include "game/match/maps/MapDetails.h"
#include "game/match/maps/MapMaterials.h"
#include "game/match/maps/NavGraph.h"

namespace kravix {
namespace {

// A function-local static is built on first use, so steps can be registered even while other
// static objects are still being set up. A vector of pairs, not a map, keeps the order in which
// steps were added.
std::vector<std::pair<std::string, MatchSceneStep>>& Steps() {
    static std::vector<std::pair<std::string, MatchSceneStep>> steps;
    return steps;
}

// A faint value change per piece, so a row of equal blocks does not read as one slab, times
// the tint of a detail.
Color Shade(size_t i, float tint = 1.0f) {
    // The remainder runs from 0 to 96, so an untinted piece gets a value from 0.92 to 1. Piece 0
    // gets 0.92 and piece 1, with remainder 12, gets 0.93. The value depends on the index alone,
    // so a map looks the same on every load.
    const float v = (0.92f + 0.08f * static_cast<float>((i * 2654435761u) % 97u) / 96.0f) * tint;
    return Color(v, v, v, 1.0f);
}

void BuildGeometry(const MapData& data, Transform* root) {
    std::map<std::string, std::vector<CombineInstance>> byMaterial;
    // The combine instances hold raw mesh pointers, so this list and `unit` must live until
    // CombineMeshes has run at the end.
    std::vector<std::shared_ptr<Mesh>> meshes;
    meshes.reserve(data.pieces.size());
    const std::shared_ptr<Mesh> unit = Meshes::Box();
    for (size_t i = 0; i < data.pieces.size(); ++i) {
        const MapPiece& p = data.pieces[i];
        GameObject* go = GameObject::Create(p.name, root);
        go->tag = std::string(SurfaceTag(p.material));
        go->layer = kLevelLayer;
        go->transform()->SetPosition(p.center);
        go->transform()->SetRotation(p.rotation);
        // The collider takes the full size and the object's scale is left alone; scaling the
        // object as well would count the size twice.
        go->AddComponent<BoxCollider>(p.size);
        meshes.push_back(Meshes::Box(p.size));
        std::vector<CombineInstance>& parts = byMaterial[p.material];
        parts.push_back(
            {meshes.back().get(), Matrix4x4::TRS(p.center, p.rotation, Vector3::one()), Shade(i)});
        // Details join the piece's own material group and reuse its index, so they are its shade
        // times their tint. The offset is turned by the piece's rotation before its centre is
        // added; without that, details would come off a turned piece. They get no object and no
        // collider.
        for (const MapDetail& d : DetailsOf(p))
            parts.push_back({unit.get(),
                             Matrix4x4::TRS(p.center + p.rotation * d.center, p.rotation, d.size),
                             Shade(i, d.tint)});
    }
    // One draw per material: the pieces never move.
    for (auto& [material, parts] : byMaterial) {
        GameObject* go = GameObject::Create("draw " + material, root);
        go->AddComponent<MeshRenderer>(CombineMeshes(parts), MapMaterial(material));
    }
}

// Strokes of a letter 2 m tall lying flat, in its own frame: centre, length, angle about Y.
struct Stroke {
    float x, z, length, yaw;
};
// A stroke runs along z until its yaw turns it. The right leg, 2.1 long at 19 degrees, reaches
// about 0.34 to each side of x = 0.35, so the legs meet near the middle and end about 0.69 out.
// Their depth in z is close to 2 m.
constexpr Stroke kLetterA[] = {{-0.35f, 0, 2.1f, 19}, {0.35f, 0, 2.1f, -19}, {0, -0.2f, 0.7f, 90}};
// The bowls' corners left open so that it reads as a B, not an 8.
constexpr Stroke kLetterB[] = {{-0.45f, 0, 2.0f, 0},    {-0.05f, 0.95f, 0.8f, 90},
                               {-0.05f, 0, 0.8f, 90},   {-0.05f, -0.95f, 0.8f, 90},
                               {0.42f, 0.48f, 0.7f, 0}, {0.42f, -0.48f, 0.7f, 0}};

// The site's letter painted on the ground under it, so a player knows which one is which.
void PaintLetter(std::span<const Stroke> strokes, const Vector3& site,
                 std::vector<CombineInstance>& out, const Mesh* unit) {
    // Strokes are 0.02 thick and centred 0.01 up, so they rest on the site's height and rise 2 cm
    // above it.
    const Vector3 at = site + Vector3(0.0f, 0.01f, 0.0f);
    for (const Stroke& s : strokes)
        out.push_back({unit,
                       Matrix4x4::TRS(at + Vector3(s.x, 0.0f, s.z), Quaternion::Euler(0, s.yaw, 0),
                                      Vector3(0.22f, 0.02f, s.length)),
                       Color::white()});
}

void PaintSites(const MapData& d, Transform* root) {
    const std::shared_ptr<Mesh> unit = Meshes::Box();
    std::vector<CombineInstance> strokes;
    PaintLetter(kLetterA, d.plant1, strokes, unit.get());
    PaintLetter(kLetterB, d.plant2, strokes, unit.get());
    auto paint = std::make_shared<Material>();
    paint->color = Color(1.0f, 0.27f, 0.0f, 1.0f);
    paint->castShadows = false;
    GameObject* go = GameObject::Create("site paint", root);
    go->AddComponent<MeshRenderer>(CombineMeshes(strokes), paint);
}

Transform* Marker(const char* name, Transform* parent, const Vector3& at, const Vector3& euler) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetPosition(at);
    go->transform()->SetRotation(Quaternion::Euler(euler));
    return go->transform();
}

Transform* SpawnGroup(const char* name, Transform* parent, const std::vector<MapSpawn>& spawns) {
    Transform* group = GameObject::Create(name, parent)->transform();
    // Children are made in list order, because the index is the slot. An empty list still gives a
    // group, just without children.
    for (size_t i = 0; i < spawns.size(); ++i)
        Marker(std::to_string(i).c_str(), group, spawns[i].position, {0.0f, spawns[i].yaw, 0.0f});
    return group;
}

}  // namespace

void AddMatchSceneStep(const std::string& name, MatchSceneStep step) {
    for (auto& [n, s] : Steps())
        if (n == name) {
            // Replacing in place keeps the step's turn: after adding "a", "b" and "a" again, the
            // new "a" still runs before "b". Removing it first and adding it again would move it
            // to the end.
            s = std::move(step);
            return;
        }
    Steps().emplace_back(name, std::move(step));
}

void RemoveMatchSceneStep(const std::string& name) {
    std::erase_if(Steps(), [&](const auto& s) { return s.first == name; });
}

MatchScene BuildMatchWorld(std::shared_ptr<Map> map, std::shared_ptr<MapData> data) {
    MatchScene scene;
    scene.map = std::move(map);
    scene.data = std::move(data);
    // Without data the result holds only the map, and no object has been created.
    if (!scene.data) return scene;
    const MapData& d = *scene.data;
    GameObject* sun = GameObject::Create("Directional Light");
    sun->transform()->SetRotation(Quaternion::Euler(d.light.sunEuler));
    auto* light = sun->AddComponent<Light>();
    light->color = d.light.sunColor;
    light->intensity = d.light.intensity;
    // These two are global settings, not part of the scene, so they hold until something sets them
    // again.
    RenderSettings::ambientLight = d.light.ambient;
    RenderSettings::skyColor = d.light.sky;
    scene.sun = light;

    GameObject* level = GameObject::Create("level");
    BuildGeometry(d, level->transform());
    scene.level = level;
    scene.spawnPos1 = SpawnGroup("spawnPos1", nullptr, d.spawnPos1);
    scene.spawnPos2 = SpawnGroup("spawnPos2", nullptr, d.spawnPos2);
    if (d.hasSites) {
        PaintSites(d, level->transform());
        scene.plant1 = Marker("plant1", nullptr, d.plant1, Vector3::zero());
        scene.plant2 = Marker("plant2", nullptr, d.plant2, Vector3::zero());
    }
    if (d.hasBomb) scene.bombStart = Marker("bombStart", nullptr, d.bombPosition, d.bombEuler);
    return scene;
}

MatchScene BuildMatchScene(int mapCode) {
    std::shared_ptr<Map> map = LoadMap(mapCode);
    if (!map) {
        Log::Error("match scene: no map " + std::to_string(mapCode));
        return {};
    }
    // Both loads come before anything is created, so a failure leaves the active scene and the
    // room's current map untouched.
    std::shared_ptr<MapData> data = LoadMapData(map->targetLevel);
    if (!data) return {};
    MultiplayerRoomState::Instance()->curMap = map;
    MatchScene scene = BuildMatchWorld(map, data);
    // A null graph does not stop the build: the steps still run, so one that uses `nav` has to
    // check it.
    scene.nav = LoadNavGraph(map->targetLevel);
    // A copy: a step may add or replace steps for the next match.
    const auto steps = Steps();
    for (const auto& [name, step] : steps)
        step(scene);
    return scene;
}

}  // namespace kravix
