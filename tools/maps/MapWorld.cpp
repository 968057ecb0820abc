#include "tools/maps/MapWorld.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "game/character/state/SoldierTemplate.h"
#include "game/match/maps/Map.h"
#include "game/match/maps/MapData.h"

namespace kravix {

std::optional<MapWorld> OpenMapWorld(int code) {
    std::shared_ptr<Map> map = LoadMap(code);
    if (!map) return std::nullopt;
    std::shared_ptr<MapData> data = LoadMapData(map->targetLevel);
    if (!data) return std::nullopt;
    Engine::Reset();
    MapWorld w;
    w.scene = BuildMatchWorld(map, data);
    GameObject* soldier = CreateSoldier();
    if (!data->spawnPos1.empty()) soldier->transform()->SetPosition(data->spawnPos1[0].position);
    w.walker = soldier->GetComponent<CharacterController>();
    // The stand-in collider other clients see would stay behind as an obstacle wherever the
    // walker was placed last.
    if (auto* plain = soldier->GetComponent<CapsuleCollider>()) plain->SetEnabled(false);
    Physics::SyncTransforms();
    return w;
}

}  // namespace kravix
