/*
 * Keeps one scene loader alive across scene changes and turns the lobby's map code into a scene
 * load. Awake claims the single instance slot and OnDestroy frees it.
 */
#include "game/match/scenes/SessionManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "game/common/MultiplayerRoomState.h"
#include "game/match/maps/Map.h"
#include "game/match/room/MultiplayerRoomData.h"

namespace kravix {
namespace {

Ref<SessionManager>& Instance() {
    static Ref<SessionManager> instance;
    return instance;
}

}  // namespace

SessionManager* SessionManager::singleton() {
    return Instance().get();
}

void SessionManager::Awake() {
    if (Instance() && Instance().get() != this) {
        // The duplicate returns before it touches the slot or marks itself to persist.
        Object::Destroy(gameObject());
        return;
    }
    Instance() = this;
    if (!roomState) roomState = MultiplayerRoomState::Instance();
    SceneManager::DontDestroyOnLoad(gameObject());
}

void SessionManager::OnDestroy() {
    // A duplicate being destroyed must not clear the slot held by the first instance.
    if (Instance().get() == this) Instance().reset();
}

std::shared_ptr<AsyncOperation> SessionManager::LoadSceneAsyncSingle(std::string_view lvl) {
    return SceneManager::LoadSceneAsync(lvl);
}

std::shared_ptr<AsyncOperation> SessionManager::LoadLevelFromGameSettings() {
    // Read at call time, so mapCode must be set beforehand.
    const std::shared_ptr<Map> map = LoadMap(MultiplayerRoomData::mapCode);
    if (!map) return nullptr;
    return LoadSceneAsyncSingle(map->targetLevel);
}

}  // namespace kravix
