#pragma once
// The engine system behind the physics components: one world per scene, made when the scene
// first needs one and dropped when the scene unloads or the engine resets, stepped at every
// physics step. It joins the engine loop the first time anything asks for it.
#include <memory>
#include <vector>

#include "engine/core/Engine.h"

namespace kravix {

class PhysicsWorld;
class Scene;

class PhysicsSystem : public EngineSystem {
  public:
    static PhysicsSystem& Get();

    PhysicsWorld& WorldFor(const Scene* scene);
    // The world queries run against: the active scene's, with members that joined since the
    // last sync at their poses. Null when the scene has no physics.
    PhysicsWorld* QueryWorld();
    size_t worldCount() const { return worlds_.size(); }
    void SyncTransforms();

    void OnPhysicsStep(float dt) override;
    void OnSceneUnloading(Scene& scene) override;
    void OnReset() override;

  private:
    PhysicsSystem();
    ~PhysicsSystem() override;
    void Drop(size_t index);

    std::vector<std::unique_ptr<PhysicsWorld>> worlds_;
};

}  // namespace kravix
