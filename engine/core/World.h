#pragma once
// The process-wide store of scenes and objects and the per-frame lists. Engine-internal: game
// code goes through GameObject, Transform, Engine and SceneManager.
#include <memory>
#include <vector>

#include "engine/core/Scene.h"

namespace kravix {

class Component;
class GameObject;
class Transform;

class World {
  public:
    static GameObject* CreateObject(std::string name, Transform* parent);
    static void Reparent(Transform* t, Transform* newParent);
    static std::vector<Transform*>& RootList(GameObject* go);

    // Brings every component's lifecycle state in line with its object's activity.
    static void SyncTree(GameObject* go);
    static void SyncComponent(Component* c);

    // While deferred, lifecycle calls wait; the outermost end runs them for what changed.
    static void BeginDeferred();
    static void EndDeferred();

    static Scene* ActiveScene();
    static Scene* PersistentScene();
    static Scene* NewActiveScene(std::string name);
    static void MoveToScene(GameObject* root, Scene* scene);
    static void DestroySceneObjects(Scene* scene);
    static const std::vector<std::unique_ptr<Scene>>& Scenes();

    static void DestroyNow(GameObject* go);
    static void DestroyNow(Component* c);

    static void RunStarts();
    static void RunUpdate();
    static void RunLateUpdate();
    static void RunFixedUpdate();
    static void CompactLists();

    // Destroys every object and scene and starts over with one empty scene.
    static void Reset();
};

}  // namespace kravix
