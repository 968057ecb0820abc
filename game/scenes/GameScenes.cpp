#include "game/scenes/GameScenes.h"

#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/SceneManager.h"
#include "game/scenes/LoadScene.h"
#include "game/scenes/TrainingScene.h"

namespace kravix {
namespace {

// Builds its scene when the scene starts rather than while it loads: some widgets finish their
// own set-up when they are enabled, and during a load that waits until the build is over.
class SceneBootstrap : public MonoBehaviour {
  public:
    std::function<void()> build;
    void Start() override {
        if (build) build();
        Object::Destroy(gameObject());
    }
};

}  // namespace

void RegisterGameScenes() {
    SceneManager::RegisterScene(std::string(kStartScene), [](Scene&) { BuildLoadScene(); });
    SceneManager::RegisterScene(std::string(kTrainingScene), [](Scene&) {
        GameObject::Create("scene bootstrap")->AddComponent<SceneBootstrap>()->build = [] {
            BuildTrainingGround();
        };
    });
}

}  // namespace kravix
