#pragma once
// The match's shared references and the player registry: one object for the whole run that
// every component of a match scene (and of the training ground) reaches the match through.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/common/GameEvent.h"
#include "game/common/MatchController.h"
#include "game/common/PlayerReferences.h"

namespace kravix {

class StatesManager;
class playerInfoTab;
class ExplosivePool;
class ObjectPooler;
class ResourcesManager;
class CharacterController;
struct Map;

// One registered character: the owner's network id, its team and its objects.
struct PlayerContainer2 {
    int32_t netID = 0;
    bool isGrimholde = false;  // false: team 1 (Vortane); true: team 2 (Grimholde)
    Ref<GameObject> playerInstance;
    Ref<StatesManager> states;
    Ref<playerInfoTab> infoTab;
};

struct MultiplayerRoomState {
    std::shared_ptr<PlayerContainer2> localPlayer;
    std::vector<std::shared_ptr<PlayerContainer2>> all_players;
    std::shared_ptr<GameEvent> onLocalCreate = std::make_shared<GameEvent>();
    std::shared_ptr<GameEvent> playerJoined = std::make_shared<GameEvent>();
    std::shared_ptr<ObjectPooler> objPool;
    std::shared_ptr<ResourcesManager> r_manager;
    Ref<MatchController> mGame;
    std::shared_ptr<PlayerReferences> p_references;
    std::shared_ptr<Map> curMap;
    Ref<CharacterController> controller;
    bool inSingleMode = false;
    bool isMission = false;
    // Template paths of the explosives and their way-point markers.
    std::string minaPrefab;
    std::string grenadePrefab;
    std::string minaWayPoint;
    std::string grenadeWayPoint;
    // Where they are made and used again.
    Ref<ExplosivePool> explosives;

    // Stops the match clock, leaves single and mission mode and empties the registry; the
    // local entry stays. Without a match controller there is no clock to stop.
    void Reset();
    // The first entry with this network id, or null.
    std::shared_ptr<PlayerContainer2> GetPlayer(int32_t netID) const;

    // The process-wide instance, the one the resources hand out as "MultiplayerRoomState".
    static std::shared_ptr<MultiplayerRoomState> Instance();
};

}  // namespace kravix
