#pragma once
// Components live on game objects. The engine calls their lifecycle operations:
// Awake once on first activation, OnEnable/OnDisable as they become active and enabled or stop
// being so, Start before their first frame, Update/LateUpdate each frame, FixedUpdate each
// physics step, OnDestroy when they go.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"

namespace kravix {

class GameObject;
class Transform;

// A component type's identity, one per concrete type, and what earlier lookups by another type
// learnt about it: whether a component of this type is one, and where in it that part starts.
// A lookup then costs a compare or two instead of a dynamic_cast down the class tree.
struct ComponentType {
    static constexpr std::ptrdiff_t kNotOne = PTRDIFF_MIN;
    struct Cast {
        const ComponentType* target;
        std::ptrdiff_t offset;
    };
    // Room for the lookups a type meets in play, so that learning one mid-match takes no memory.
    ComponentType() { casts.reserve(16); }
    mutable std::vector<Cast> casts;
};

// The identity of `T`; also the key of lookups by `T`, which may be a base or an interface.
template <class T>
const ComponentType& ComponentTypeOf() {
    static const ComponentType type;
    return type;
}

class Component : public Object {
  public:
    Component() = default;
    ~Component() override = default;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const { return transform_; }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const { return enabledState_; }

    // This component as a `T` (its own type, a base or an interface), or null.
    template <class T>
    T* As();

    // Lifecycle, called by the engine. Public so the engine can tell which ones a type overrides.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

  private:
    friend class GameObject;
    friend class Engine;
    friend class World;
    friend struct WorldAccess;

    GameObject* gameObject_ = nullptr;
    Transform* transform_ = nullptr;
    // Set when added through AddComponent; others are cast the slow way.
    const ComponentType* type_ = nullptr;
    bool enabled_ = true;
    // What the engine has told the component so far.
    bool awoken_ = false;
    bool enabledState_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool destroying_ = false;
    // Which per-frame operations the concrete type overrides; others are never called.
    bool hasUpdate_ = false;
    bool hasLateUpdate_ = false;
    bool hasFixedUpdate_ = false;
    int32_t listSlot_[3] = {-1, -1, -1};
    // Running routines this component owns; they end when its object goes inactive.
    uint32_t routineCount_ = 0;
    friend class RoutineScheduler;
};

template <class T>
T* Component::As() {
    if (!type_) return dynamic_cast<T*>(this);
    const ComponentType* target = &ComponentTypeOf<T>();
    if constexpr (std::is_base_of_v<Component, T>)
        if (type_ == target) return static_cast<T*>(this);
    char* self = reinterpret_cast<char*>(this);
    for (const ComponentType::Cast& k : type_->casts)
        if (k.target == target)
            return k.offset == ComponentType::kNotOne ? nullptr
                                                      : reinterpret_cast<T*>(self + k.offset);
    T* t = dynamic_cast<T*>(this);
    type_->casts.push_back(
        {target, t ? reinterpret_cast<char*>(t) - self : ComponentType::kNotOne});
    return t;
}

}  // namespace kravix
