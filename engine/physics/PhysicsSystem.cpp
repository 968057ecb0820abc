/*
 * Owns the physics worlds, keyed by scene handle, and passes engine events on to them. WorldFor
 * creates a world on demand, whereas QueryWorld only looks one up. Unloading a scene goes through
 * Drop, which moves surviving components to their new scene's world; a reset discards all worlds
 * without that step.
 */
#include "engine/physics/PhysicsSystem.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace kravix {

PhysicsSystem& PhysicsSystem::Get() {
    static PhysicsSystem system;
    return system;
}

PhysicsSystem::PhysicsSystem() {
    Engine::AddSystem(this);
}

PhysicsSystem::~PhysicsSystem() {
    Engine::RemoveSystem(this);
    worlds_.clear();
}

PhysicsWorld& PhysicsSystem::WorldFor(const Scene* scene) {
    const int handle = scene ? scene->handle : 0;
    for (auto& w : worlds_)
        if (w->sceneHandle() == handle) return *w;
    // Worlds are held by pointer, so references returned earlier stay valid when the vector grows.
    worlds_.push_back(std::make_unique<PhysicsWorld>(handle));
    return *worlds_.back();
}

PhysicsWorld* PhysicsSystem::QueryWorld() {
    if (worlds_.empty()) return nullptr;
    const int handle = SceneManager::GetActiveScene().handle;
    for (auto& w : worlds_) {
        if (w->sceneHandle() != handle) continue;
        // Lets a query see members added since the last step without syncing the whole world.
        if (w->hasFresh()) w->SyncFresh();
        return w.get();
    }
    return nullptr;
}

void PhysicsSystem::SyncTransforms() {
    for (auto& w : worlds_)
        w->SyncTransforms();
}

void PhysicsSystem::OnPhysicsStep(float dt) {
    // Indexing with a fresh size check still works if a world is added during a step, where
    // iterators could be invalidated.
    for (size_t i = 0; i < worlds_.size(); ++i)
        worlds_[i]->Step(dt);
}

void PhysicsSystem::OnSceneUnloading(Scene& scene) {
    for (size_t i = 0; i < worlds_.size(); ++i)
        if (worlds_[i]->sceneHandle() == scene.handle) return Drop(i);
}

void PhysicsSystem::OnReset() {
    worlds_.clear();
}

void PhysicsSystem::Drop(size_t index) {
    // Taken off the list first, so WorldFor can't return the dying world while components register
    // again.
    std::unique_ptr<PhysicsWorld> dying = std::move(worlds_[index]);
    worlds_.erase(worlds_.begin() + static_cast<std::ptrdiff_t>(index));
    // Objects moved to another scene (kept across loads) carry their physics there.
    std::vector<Ref<Component>> movers;
    for (Component* c : dying->Members()) {
        const Scene* scene = c->gameObject()->scene();
        if (scene && scene->handle != dying->sceneHandle()) movers.emplace_back(c);
    }
    // The old world must be gone before the passes: Joint::OnEnable does nothing while world_ is
    // set.
    dying.reset();
    // Bodies first, so their colliders join them; joints last, to find both bodies.
    for (int pass = 0; pass < 3; ++pass) {
        for (const Ref<Component>& ref : movers) {
            Component* c = ref.get();
            // Checked in each pass, since a mover may have been destroyed or disabled in the
            // meantime.
            if (!c || !c->isActiveAndEnabled()) continue;
            if (auto* b = dynamic_cast<Rigidbody*>(c); b && pass == 0) b->OnEnable();
            if (auto* col = dynamic_cast<Collider*>(c); col && pass == 1) col->OnEnable();
            if (auto* j = dynamic_cast<Joint*>(c); j && pass == 2) j->OnEnable();
        }
    }
}

}  // namespace kravix
