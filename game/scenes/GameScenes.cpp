#include "game/scenes/GameScenes.h"

#include <string>

#include "engine/core/SceneManager.h"
#include "game/scenes/AboutScene.h"
#include "game/scenes/LoadScene.h"
#include "game/scenes/LobbyScene.h"
#include "game/scenes/MatchScene.h"
#include "game/scenes/MainScene.h"
#include "game/scenes/RoomEntryScene.h"
#include "game/scenes/ScladScene.h"
#include "game/scenes/ShopScene.h"
#include "game/scenes/StatesScene.h"
#include "game/scenes/TrainingScene.h"

namespace kravix {

void RegisterGameScenes() {
    SceneManager::RegisterScene(std::string(kStartScene), [](Scene&) { BuildLoadScene(); });
    SceneManager::RegisterScene(std::string(kTrainingScene), [](Scene&) { BuildTrainingGround(); });
    SceneManager::RegisterScene(std::string(kLobbyScene), [](Scene&) { BuildLobby(); });
    RegisterMatchScenes();
    RegisterRoomEntryStep();
    SceneManager::RegisterScene(kMainScene, [](Scene&) { BuildMainMenu(); });
    SceneManager::RegisterScene(kStatesScene, [](Scene&) { BuildStatesScreen(); });
    SceneManager::RegisterScene(kAboutScene, [](Scene&) { BuildAboutScreen(); });
    SceneManager::RegisterScene(std::string(kScladScene), [](Scene&) { BuildScladScene(); });
    SceneManager::RegisterScene(std::string(kShopScene), [](Scene&) { BuildShopScene(); });
}

}  // namespace kravix
