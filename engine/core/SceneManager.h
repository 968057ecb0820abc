#pragma once
// Scenes are built by code: a builder registered under the scene's name creates the objects and
// wires them. Loading is single (the old scene ends) and asynchronous: it takes a few frames,
// with its progress visible to the routines that wait for it.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kravix {

class GameObject;
class Scene;

struct AsyncOperation {
    float progress = 0.0f;
    bool isDone = false;
    // While false the load holds at 0.9 and the old scene stays.
    bool allowSceneActivation = true;
};

using SceneBuilder = std::function<void(Scene&)>;

class SceneManager {
  public:
    static void RegisterScene(std::string name, SceneBuilder builder);
    static bool HasScene(std::string_view name);
    static std::vector<std::string> SceneNames();

    // Starts loading `name`; loads queue one after another. An unknown name logs and gives an
    // operation that never completes.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    // Loads at the end of the current frame.
    static void LoadScene(std::string_view name);

    static Scene& GetActiveScene();
    static void DontDestroyOnLoad(GameObject* go);

    // Called by the engine once per frame, after end-of-frame destruction.
    static void ProcessLoads();
    static bool isLoading();
    static void CancelLoads();
};

}  // namespace kravix
