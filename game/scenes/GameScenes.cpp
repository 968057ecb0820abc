/*
 * Ties scene names to the functions that build them, and starts the engine parts for a client
 * without a screen. Registering builds nothing: each lambda runs its builder when it is called,
 * and drops the pointer or handle the builder returns. Match scenes and the room entry step
 * register themselves through their own functions.
 */
#include "game/scenes/GameScenes.h"

#include <memory>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/core/SceneManager.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/match/maps/Map.h"
#include "game/scenes/AboutScene.h"
#include "game/scenes/ContractScene.h"
#include "game/scenes/KeysScene.h"
#include "game/scenes/KravixScene.h"
#include "game/scenes/LoadScene.h"
#include "game/scenes/LobbyScene.h"
#include "game/scenes/MainScene.h"
#include "game/scenes/MatchScene.h"
#include "game/scenes/RoomEntryScene.h"
#include "game/scenes/ScladScene.h"
#include "game/scenes/ShopScene.h"
#include "game/scenes/StatesScene.h"
#include "game/scenes/TrainingScene.h"

namespace kravix {

void RegisterGameScenes() {
    // The names held as string_view need an explicit std::string, because the conversion is not
    // implicit.
    SceneManager::RegisterScene(std::string(kStartScene), [](Scene&) { BuildLoadScene(); });
    SceneManager::RegisterScene(std::string(kTrainingScene), [](Scene&) { BuildTrainingGround(); });
    SceneManager::RegisterScene(std::string(kMissionScene), [](Scene&) { BuildMissionGround(); });
    SceneManager::RegisterScene(std::string(kLobbyScene), [](Scene&) { BuildLobby(); });
    RegisterMatchScenes();
    RegisterRoomEntryStep();
    SceneManager::RegisterScene(kMainScene, [](Scene&) { BuildMainMenu(); });
    SceneManager::RegisterScene(kStatesScene, [](Scene&) { BuildStatesScreen(); });
    SceneManager::RegisterScene(kAboutScene, [](Scene&) { BuildAboutScreen(); });
    SceneManager::RegisterScene(std::string(kScladScene), [](Scene&) { BuildScladScene(); });
    SceneManager::RegisterScene(std::string(kShopScene), [](Scene&) { BuildShopScene(); });
    // These three names are spelled out here, so a rename must also reach every place that loads
    // the scene by name.
    SceneManager::RegisterScene("keys", [](Scene&) { BuildKeysScene(); });
    SceneManager::RegisterScene("kravix", [](Scene&) { BuildKravixScene(); });
    SceneManager::RegisterScene("contract", [](Scene&) { BuildContractScene(); });
}

void StartHeadlessClient() {
    RenderOptions render;
    render.headless = true;
    RenderSystem::Start(render);
    auto quiet = std::make_unique<NullAudioDevice>();
    // Recording is switched off before the device is handed over, because the move below leaves
    // this pointer empty.
    quiet->SetRecording(false);
    AudioSystem::Get().UseDevice(std::move(quiet));
    UiSystem::Install();
    InputSystem::Install();
    // Scenes that load maps depend on this loader; BuildLobby registers it again for itself.
    RegisterMapLoader();
}

}  // namespace kravix
