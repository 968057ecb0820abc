/*
 * Queues scene loads by name and carries them out one at a time, from one shared state of
 * registered builders and pending loads. LoadScene and LoadSceneAsync only append to the queue.
 * ProcessLoads, called once per frame, advances the front entry and at last hands it to SwitchTo,
 * which empties the old scene and runs the new one's builder. A scene must be registered before it
 * is requested.
 */
#include "engine/core/SceneManager.h"

#include <deque>
#include <map>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"

namespace kravix {
namespace {

// Frames a load takes before the switch; each frame adds to the progress.
constexpr float kProgressPerFrame = 0.3f;
constexpr float kHoldProgress = 0.9f;

struct PendingLoad {
    std::string name;
    std::shared_ptr<AsyncOperation> op;
    bool immediate = false;
};

struct LoaderState {
    std::map<std::string, SceneBuilder, std::less<>> builders;
    std::deque<PendingLoad> queue;
};

LoaderState& L() {
    static LoaderState s;
    return s;
}

void SwitchTo(const PendingLoad& load);

}  // namespace

void SceneManager::RegisterScene(std::string name, SceneBuilder builder) {
    L().builders[std::move(name)] = std::move(builder);
}

bool SceneManager::HasScene(std::string_view name) {
    return L().builders.find(name) != L().builders.end();
}

std::vector<std::string> SceneManager::SceneNames() {
    std::vector<std::string> out;
    for (const auto& [name, builder] : L().builders)
        out.push_back(name);
    return out;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    auto op = std::make_shared<AsyncOperation>();
    if (!HasScene(name)) {
        Log::Error("scene " + std::string(name) + " is not registered");
        return op;
    }
    L().queue.push_back({std::string(name), op, false});
    return op;
}

void SceneManager::LoadScene(std::string_view name) {
    if (!HasScene(name)) {
        Log::Error("scene " + std::string(name) + " is not registered");
        return;
    }
    L().queue.push_back({std::string(name), std::make_shared<AsyncOperation>(), true});
}

Scene& SceneManager::GetActiveScene() {
    return *World::ActiveScene();
}

void SceneManager::DontDestroyOnLoad(GameObject* go) {
    // A tree shares one scene, so the root moves with everything under it, not just this object.
    if (go) World::MoveToScene(go->transform()->root()->gameObject(), World::PersistentScene());
}

bool SceneManager::isLoading() {
    return !L().queue.empty();
}

void SceneManager::CancelLoads() {
    L().queue.clear();
}

void SceneManager::ProcessLoads() {
    auto& q = L().queue;
    // The frame after the switch was the new scene's first: its load has ended.
    if (q.empty()) {
        Resources::EndSceneLoad();
        return;
    }
    PendingLoad& front = q.front();
    AsyncOperation& op = *front.op;
    if (!front.immediate) {
        // From 0 the calls give 0.3, 0.6 and 0.9; the fourth call switches if activation is
        // allowed.
        if (op.progress < kHoldProgress) {
            op.progress = std::min(kHoldProgress, op.progress + kProgressPerFrame);
            return;
        }
        if (!op.allowSceneActivation) return;
    }
    // Copied and popped before the switch, because pop_front destroys the entry and the builder
    // may itself queue or cancel loads.
    const PendingLoad load = front;
    q.pop_front();
    SwitchTo(load);
}

namespace {

void SwitchTo(const PendingLoad& load) {
    Resources::BeginSceneLoad();
    Scene* old = World::ActiveScene();
    Engine::NotifySceneUnloading(*old);
    // Emptied first, so that NewActiveScene finds no roots left and can drop the old Scene; `old`
    // must not be used after that call.
    World::DestroySceneObjects(old);
    Scene* scene = World::NewActiveScene(load.name);
    // Objects the builder creates get no Awake before EndDeferred, so references wired late in the
    // builder are already set.
    World::BeginDeferred();
    L().builders[load.name](*scene);
    World::EndDeferred();
    load.op->progress = 1.0f;
    load.op->isDone = true;
    Engine::NotifySceneLoaded(*scene);
}

}  // namespace

}  // namespace kravix
