#include "game/scenes/GameScenes.h"

#include <string>

#include "engine/core/SceneManager.h"
#include "game/scenes/LoadScene.h"
#include "game/scenes/LobbyScene.h"
#include "game/scenes/MatchScene.h"
#include "game/scenes/RoomEntryScene.h"
#include "game/scenes/TrainingScene.h"

namespace kravix {

void RegisterGameScenes() {
    SceneManager::RegisterScene(std::string(kStartScene), [](Scene&) { BuildLoadScene(); });
    SceneManager::RegisterScene(std::string(kTrainingScene), [](Scene&) { BuildTrainingGround(); });
    SceneManager::RegisterScene(std::string(kLobbyScene), [](Scene&) { BuildLobby(); });
    RegisterMatchScenes();
    RegisterRoomEntryStep();
}

}  // namespace kravix
