/*
 * Owns the scenes and objects and drives the components' lifecycle. SyncTree works out which
 * objects are active, and SyncComponent brings each component in line with that: Awake, OnEnable,
 * then a place in the start queue. RunStarts calls Start and enters the component in the update
 * lists, which the three Run functions walk. Removal leaves null holes in those lists until
 * CompactLists closes them. Because callbacks can destroy objects, work that outlives a callback
 * is kept by id and looked up again.
 */
#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

namespace kravix {
namespace {

// These values index State's lists and holes and each component's listSlot_, so the flags in
// AddToLists must keep the same order.
enum ListKind { kUpdate = 0, kLateUpdate = 1, kFixedUpdate = 2 };

struct State {
    std::vector<std::unique_ptr<Scene>> scenes;
    Scene* active = nullptr;
    Scene* persistent = nullptr;
    int nextHandle = 1;
    // Each object's storeIndex_ is its position here, which lets DestroyNow remove it without a
    // search.
    std::vector<std::unique_ptr<GameObject>> objects;
    std::vector<Component*> lists[3];
    size_t holes[3] = {0, 0, 0};
    // Ids instead of pointers, since a queued component may be destroyed before its Start.
    std::vector<ObjectId> startQueue;
    std::vector<ObjectId> startBatch;
    int deferDepth = 0;
    std::vector<ObjectId> deferred;
};

State& S() {
    static State s;
    // A null active scene means first use or a Reset, so the two starting scenes are made here.
    if (!s.active) {
        // Room for a match's updating components (ten soldiers, their HUDs and effects), so
        // that objects shown again mid-match take no memory.
        for (auto& list : s.lists)
            list.reserve(4096);
        s.scenes.push_back(std::make_unique<Scene>());
        s.persistent = s.scenes.back().get();
        s.persistent->name = "DontDestroyOnLoad";
        s.persistent->handle = -1;
        s.scenes.push_back(std::make_unique<Scene>());
        s.active = s.scenes.back().get();
        s.active->name = "untitled";
        s.active->handle = s.nextHandle++;
    }
    return s;
}

// Puts every parent before its children; DestroyNow walks the result backwards to free children
// first.
void CollectSubtree(GameObject* go, std::vector<GameObject*>& out) {
    out.push_back(go);
    for (Transform* c : go->transform()->children())
        CollectSubtree(c->gameObject(), out);
}

}  // namespace

// Engine-internal access to the private parts of objects and components.
struct WorldAccess {
    static void AddToLists(Component* c) {
        State& s = S();
        const bool flags[3] = {c->hasUpdate_, c->hasLateUpdate_, c->hasFixedUpdate_};
        for (int k = 0; k < 3; ++k) {
            // A slot of 0 or more means the component is already listed, so adding twice does
            // nothing.
            if (!flags[k] || c->listSlot_[k] >= 0) continue;
            c->listSlot_[k] = static_cast<int32_t>(s.lists[k].size());
            s.lists[k].push_back(c);
        }
    }
    static void RemoveFromLists(Component* c) {
        State& s = S();
        for (int k = 0; k < 3; ++k) {
            if (c->listSlot_[k] < 0) continue;
            // Nulled and not erased, because a Run function may be walking this list and the slots
            // of the others must stay right.
            s.lists[k][static_cast<size_t>(c->listSlot_[k])] = nullptr;
            c->listSlot_[k] = -1;
            ++s.holes[k];
        }
    }
    static void Disable(Component* c) {
        if (!c->enabledState_) return;
        // Cleared before the callback, so a nested call from OnDisable returns at once.
        c->enabledState_ = false;
        RemoveFromLists(c);
        c->OnDisable();
    }
};

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    out.reserve(roots.size());
    for (Transform* t : roots)
        out.push_back(t->gameObject());
    return out;
}

GameObject* World::CreateObject(std::string name, Transform* parent) {
    State& s = S();
    auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject* go = owned.get();
    go->transform_ = std::make_unique<Transform>();
    go->transform_->gameObject_ = go;
    go->transform_->transform_ = go->transform_.get();
    go->storeIndex_ = s.objects.size();
    s.objects.push_back(std::move(owned));
    // A parent that is being destroyed takes no new children; the object becomes a root of the
    // active scene instead.
    if (parent && !parent->gameObject()->destroying_) {
        go->scene_ = parent->gameObject()->scene_;
        go->transform_->parent_ = parent;
        parent->children_.push_back(go->transform_.get());
    } else {
        go->scene_ = s.active;
        s.active->roots.push_back(go->transform_.get());
    }
    const Transform* p = go->transform_->parent_;
    go->activeInHierarchy_ = !p || p->gameObject()->activeInHierarchy_;
    return go;
}

std::vector<Transform*>& World::RootList(GameObject* go) {
    return go->scene_->roots;
}

void World::Reparent(Transform* t, Transform* newParent) {
    GameObject* go = t->gameObject();
    // Must be found before parent_ changes, since parent_ decides which list holds the transform.
    auto& oldList = t->parent_ ? t->parent_->children_ : go->scene_->roots;
    oldList.erase(std::remove(oldList.begin(), oldList.end(), t), oldList.end());
    t->parent_ = newParent;
    t->MarkDirty();
    if (newParent) {
        newParent->children_.push_back(t);
        Scene* scene = newParent->gameObject()->scene_;
        // Everything below a tree's root shares its scene, so the whole subtree follows. Without a
        // new parent the object stays in its current scene as a root.
        if (scene != go->scene_) {
            std::vector<GameObject*> subtree;
            CollectSubtree(go, subtree);
            for (GameObject* g : subtree)
                g->scene_ = scene;
        }
    } else {
        go->scene_->roots.push_back(t);
    }
    // The new parent may differ in active state, which can enable or disable anything in the
    // subtree.
    SyncTree(go);
}

void World::SyncTree(GameObject* go) {
    const Transform* p = go->transform_->parent_;
    const bool parentActive = !p || p->gameObject()->activeInHierarchy_;
    go->activeInHierarchy_ = go->activeSelf_ && parentActive && !go->destroying_;
    // Indexed, with the size read again each time, because a callback may add components or
    // children and reallocate the vector.
    for (size_t i = 0; i < go->components_.size(); ++i)
        SyncComponent(go->components_[i].get());
    auto& children = go->transform_->children_;
    for (size_t i = 0; i < children.size(); ++i)
        SyncTree(children[i]->gameObject());
}

void World::SyncComponent(Component* c) {
    State& s = S();
    GameObject* go = c->gameObject_;
    if (c->destroying_ || !go) return;
    if (s.deferDepth > 0) {
        const ObjectId id = go->GetInstanceId();
        // Components of one object sync in a row, so comparing with the last id drops most
        // repeats. A repeat that gets through does no harm: a component already in its wanted
        // state is left as it is.
        if (s.deferred.empty() || !(s.deferred.back() == id)) s.deferred.push_back(id);
        return;
    }
    // Taken before the callbacks, after which `c` may no longer exist.
    const ObjectId self = c->GetInstanceId();
    // Awake depends only on the object being active, so a disabled component still gets it, once.
    // The flag is set first, so a nested sync cannot call it again.
    if (go->activeInHierarchy_ && !c->awoken_) {
        c->awoken_ = true;
        c->Awake();
        if (!ObjectRegistry::Get(self) || c->destroying_) return;
    }
    // Routines end when the object goes inactive; disabling just the component leaves them
    // running.
    if (!go->activeInHierarchy_ && c->routineCount_ > 0) RoutineScheduler::StopAllFor(c);
    const bool want = go->activeInHierarchy_ && c->enabled_;
    if (want && !c->enabledState_) {
        c->enabledState_ = true;
        c->OnEnable();
        // OnEnable may have destroyed or disabled the component, and then it must not be queued or
        // listed.
        if (!ObjectRegistry::Get(self) || !c->enabledState_) return;
        // A component that has already started goes straight back into the lists. A new one waits
        // for RunStarts, so no Update comes before its Start.
        if (c->started_) {
            WorldAccess::AddToLists(c);
        } else if (!c->startQueued_) {
            c->startQueued_ = true;
            s.startQueue.push_back(self);
        }
    } else if (!want && c->enabledState_) {
        WorldAccess::Disable(c);
    }
}

void World::BeginDeferred() {
    ++S().deferDepth;
}

void World::EndDeferred() {
    State& s = S();
    // Only the outermost EndDeferred releases the held objects.
    if (--s.deferDepth > 0) return;
    std::vector<ObjectId> pending;
    // Swapped out first, because a callback may open a deferral of its own and add to s.deferred
    // during this loop.
    pending.swap(s.deferred);
    for (ObjectId id : pending) {
        auto* go = static_cast<GameObject*>(ObjectRegistry::Get(id));
        if (!go || go->destroying_) continue;
        for (size_t i = 0; i < go->components_.size(); ++i)
            SyncComponent(go->components_[i].get());
    }
}

Scene* World::ActiveScene() {
    return S().active;
}
Scene* World::PersistentScene() {
    return S().persistent;
}
const std::vector<std::unique_ptr<Scene>>& World::Scenes() {
    return S().scenes;
}

Scene* World::NewActiveScene(std::string name) {
    State& s = S();
    s.scenes.push_back(std::make_unique<Scene>());
    Scene* scene = s.scenes.back().get();
    scene->name = std::move(name);
    scene->handle = s.nextHandle++;
    Scene* old = s.active;
    s.active = scene;
    // The old scene is freed only when it has no roots left; otherwise it stays in the list with
    // its objects. Pointers to a freed scene are dead after this call.
    if (old && old != s.persistent && old->roots.empty()) {
        s.scenes.erase(std::find_if(s.scenes.begin(), s.scenes.end(),
                                    [old](const auto& p) { return p.get() == old; }));
    }
    return scene;
}

void World::MoveToScene(GameObject* go, Scene* scene) {
    // A child cannot be in another scene than its parent, so it is detached first, keeping its
    // world pose.
    if (go->transform_->parent_) go->transform_->SetParent(nullptr, true);
    if (go->scene_ == scene) return;
    auto& roots = go->scene_->roots;
    roots.erase(std::remove(roots.begin(), roots.end(), go->transform_.get()), roots.end());
    std::vector<GameObject*> subtree;
    CollectSubtree(go, subtree);
    for (GameObject* g : subtree)
        g->scene_ = scene;
    scene->roots.push_back(go->transform_.get());
}

void World::DestroySceneObjects(Scene* scene) {
    // DestroyNow takes the root off this list, so the loop reads the list anew each time and also
    // covers roots added by OnDestroy.
    while (!scene->roots.empty())
        DestroyNow(scene->roots.back()->gameObject());
    scene->isLoaded = false;
}

void World::DestroyNow(Component* c) {
    if (!c || c->destroying_) return;
    GameObject* go = c->gameObject_;
    // The transform lives as long as its object and cannot be destroyed on its own.
    if (!go || c == go->transform_.get()) return;
    c->destroying_ = true;
    WorldAccess::Disable(c);
    if (c->routineCount_ > 0) RoutineScheduler::StopAllFor(c);
    // A component that never got Awake gets no OnDestroy either.
    if (c->awoken_) c->OnDestroy();
    auto& comps = go->components_;
    auto it = std::find_if(comps.begin(), comps.end(), [c](const auto& p) { return p.get() == c; });
    if (it != comps.end()) {
        // Held until the end of the block, so the destructor runs when the vector is already
        // consistent.
        std::unique_ptr<Component> owned = std::move(*it);
        comps.erase(it);
    }
}

// Works in passes over the whole subtree: mark, disable, OnDestroy, unlink, free. In OnDestroy the
// rest of the subtree is therefore already disabled but still in memory.
void World::DestroyNow(GameObject* go) {
    if (!go || go->destroying_) return;
    State& s = S();
    std::vector<GameObject*> subtree;
    CollectSubtree(go, subtree);
    std::vector<ObjectId> ids;
    ids.reserve(subtree.size());
    for (GameObject* g : subtree) {
        // Marked before any callback runs, so a nested DestroyNow on an object of this subtree
        // returns at once.
        g->destroying_ = true;
        ids.push_back(g->GetInstanceId());
    }
    for (GameObject* g : subtree) {
        g->activeInHierarchy_ = false;
        for (auto& c : g->components_) {
            WorldAccess::Disable(c.get());
            if (c->routineCount_ > 0) RoutineScheduler::StopAllFor(c.get());
        }
    }
    for (GameObject* g : subtree)
        for (auto& c : g->components_) {
            c->destroying_ = true;
            if (c->awoken_) c->OnDestroy();
        }
    Transform* t = go->transform_.get();
    auto& list = t->parent_ ? t->parent_->children_ : go->scene_->roots;
    list.erase(std::remove(list.begin(), list.end(), t), list.end());
    t->parent_ = nullptr;
    t->MarkDirty();
    // Children first, so no transform outlives the parent it points to.
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
        auto* g = static_cast<GameObject*>(ObjectRegistry::Get(*it));
        if (!g) continue;
        const size_t idx = g->storeIndex_;
        std::unique_ptr<GameObject> owned = std::move(s.objects[idx]);
        // The last object fills the gap: removing B from A, B, C, D moves D to index 1. Removal
        // costs no shifting, but the store keeps no order.
        if (idx + 1 != s.objects.size()) {
            s.objects[idx] = std::move(s.objects.back());
            s.objects[idx]->storeIndex_ = idx;
        }
        s.objects.pop_back();
    }
}

void World::RunStarts() {
    State& s = S();
    // A Start may create or enable other components; they land in startQueue, not in the batch
    // being walked, and start in the next round of this same call.
    while (!s.startQueue.empty()) {
        s.startBatch.swap(s.startQueue);
        for (ObjectId id : s.startBatch) {
            auto* c = static_cast<Component*>(ObjectRegistry::Get(id));
            if (!c) continue;
            // Cleared even when Start is skipped, so a component disabled while waiting can be
            // queued again when it is next enabled.
            c->startQueued_ = false;
            if (!c->enabledState_ || c->started_) continue;
            c->started_ = true;
            c->Start();
            if (ObjectRegistry::Get(id) && c->enabledState_) WorldAccess::AddToLists(c);
        }
        s.startBatch.clear();
    }
}

void World::RunUpdate() {
    auto& list = S().lists[kUpdate];
    // Size fixed up front: components added during the pass wait for the next one. Indexing
    // survives a reallocation, and the null check skips components removed meanwhile.
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = list[i]) c->Update();
}

void World::RunLateUpdate() {
    auto& list = S().lists[kLateUpdate];
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = list[i]) c->LateUpdate();
}

void World::RunFixedUpdate() {
    auto& list = S().lists[kFixedUpdate];
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = list[i]) c->FixedUpdate();
}

// Moves entries, so it must not run while a Run function walks a list. Order is kept: A, null, B
// becomes A, B, and B's slot goes from 2 to 1.
void World::CompactLists() {
    State& s = S();
    for (int k = 0; k < 3; ++k) {
        if (s.holes[k] == 0) continue;
        auto& list = s.lists[k];
        size_t w = 0;
        for (size_t r = 0; r < list.size(); ++r) {
            if (!list[r]) continue;
            list[r]->listSlot_[k] = static_cast<int32_t>(w);
            list[w++] = list[r];
        }
        list.resize(w);
        s.holes[k] = 0;
    }
}

void World::Reset() {
    State& s = S();
    // Objects go first, because disabling their components still uses the lists and slots cleared
    // below.
    for (auto& scene : s.scenes)
        DestroySceneObjects(scene.get());
    s.scenes.clear();
    s.active = nullptr;
    s.persistent = nullptr;
    for (auto& l : s.lists)
        l.clear();
    for (auto& h : s.holes)
        h = 0;
    s.startQueue.clear();
    s.deferred.clear();
    s.deferDepth = 0;
    // With active now null, this call makes the starting scenes again. nextHandle carries on, so
    // handles from before the reset are not reused.
    S();
}

}  // namespace kravix
