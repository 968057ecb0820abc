#pragma once
// The one builder of every match scene: it makes the map's world from its data (geometry with
// surface tags, light, spawn point groups, bomb sites, the bomb's restart pose) and then runs
// the extra set-up steps registered for match scenes.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Ref.h"

namespace kravix {

class GameObject;
class Transform;
class Light;
struct Map;
struct MapData;
struct NavGraph;

// The layer of the level geometry.
inline constexpr int kLevelLayer = 0;

// What the builder made, handed to every set-up step.
struct MatchScene {
    std::shared_ptr<Map> map;
    std::shared_ptr<MapData> data;
    // The generated navigation graph the bots walk; null (logged) when the build made none.
    std::shared_ptr<NavGraph> nav;
    // Root of the geometry: one child per solid piece, each with its box collider and tag, and
    // one drawn child per material.
    Ref<GameObject> level;
    Ref<Light> sun;
    // Spawn point groups: child i is the spawn point of slot i within the side. On
    // plant-the-bomb maps the first group is the attackers'.
    Ref<Transform> spawnPos1;
    Ref<Transform> spawnPos2;
    // The bomb sites; null on team-deathmatch maps.
    Ref<Transform> plant1;
    Ref<Transform> plant2;
    // Where the bomb returns at every round start; null without a bomb.
    Ref<Transform> bombStart;
};

// HOOK for room entry and the match: a set-up step runs after the world is built, in the
// order the steps were first added, and adds its objects and components to the scene (the
// match controller, room entry, HUD...) using what `MatchScene` holds. Adding a step under a
// name already used replaces that step. The geometry code never needs to change for it.
using MatchSceneStep = std::function<void(MatchScene&)>;
void AddMatchSceneStep(const std::string& name, MatchSceneStep step);
void RemoveMatchSceneStep(const std::string& name);

// Only the world of `data` in the active scene, no steps: the tools, tests and benchmarks.
MatchScene BuildMatchWorld(std::shared_ptr<Map> map, std::shared_ptr<MapData> data);

// The whole match scene of map `mapCode`: its world, then every step. An unknown or damaged
// map builds nothing but logs why and returns an empty scene.
MatchScene BuildMatchScene(int mapCode);

}  // namespace kravix
