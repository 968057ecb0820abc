#pragma once
// Ticks the enabled animators and clip animations once a frame, after Update and the routines and
// before LateUpdate, so that behaviours see this frame's pose in LateUpdate.
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

namespace kravix {

class Animator;
class ClipAnimation;

class AnimationSystem : public EngineSystem {
  public:
    // The one system of the process; joins the engine's loop on first use.
    static AnimationSystem& Get();

    void Add(Animator* animator);
    void Remove(Animator* animator);
    void Add(ClipAnimation* clips);
    void Remove(ClipAnimation* clips);
    size_t animatorCount() const { return animators_.size(); }

    void OnAfterUpdate() override;
    void OnReset() override;

  private:
    AnimationSystem() = default;

    std::vector<Ref<Animator>> animators_;
    std::vector<Ref<ClipAnimation>> clips_;
    std::vector<Ref<Animator>> animatorRun_;
    std::vector<Ref<ClipAnimation>> clipRun_;
};

}  // namespace kravix
