#include "game/scenes/MatchScene.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "game/match/maps/Map.h"
#include "game/match/maps/MatchSceneBuilder.h"
#include "game/scenes/GameScenes.h"

namespace kravix {

void RegisterMatchScenes() {
    for (int code = 0; code <= kMaxMapCode; ++code) {
        // Map codes run without gaps; the first missing one ends the list.
        if (!Resources::Locate(std::to_string(code), {".json"})) break;
        std::shared_ptr<Map> map = LoadMap(code);
        if (!map) continue;
        SceneManager::RegisterScene(map->targetLevel, [code](Scene&) {
            // A map whose files are damaged has no world to play in: back to the start.
            if (!BuildMatchScene(code).level) SceneManager::LoadSceneAsync(kStartScene);
        });
    }
}

}  // namespace kravix
