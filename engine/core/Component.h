#pragma once
// Components live on game objects. The engine calls their lifecycle operations:
// Awake once on first activation, OnEnable/OnDisable as they become active and enabled or stop
// being so, Start before their first frame, Update/LateUpdate each frame, FixedUpdate each
// physics step, OnDestroy when they go.
#include <cstdint>

#include "engine/core/Object.h"

namespace kravix {

class GameObject;
class Transform;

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

}  // namespace kravix
