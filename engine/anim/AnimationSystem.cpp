/*
 * Keeps the lists of animators and clip animations to tick and runs them once a frame, animators
 * first. Add ignores an entry already listed, so nothing is ticked twice in a frame, and OnReset
 * empties both lists.
 */
#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/anim/ClipAnimation.h"
#include "engine/core/Time.h"

namespace kravix {
namespace {

template <class T>
void AddOnce(std::vector<Ref<T>>& v, T* item) {
    if (std::find(v.begin(), v.end(), Ref<T>(item)) == v.end()) v.emplace_back(item);
}

template <class T>
void Drop(std::vector<Ref<T>>& v, T* item) {
    // Entries whose object is gone are swept out along with the one asked for.
    const Ref<T> ref(item);
    v.erase(std::remove_if(v.begin(), v.end(), [&](const Ref<T>& r) { return r == ref || !r; }),
            v.end());
}

}  // namespace

AnimationSystem& AnimationSystem::Get() {
    static AnimationSystem* system = [] {
        static AnimationSystem s;
        Engine::AddSystem(&s);
        return &s;
    }();
    return *system;
}

void AnimationSystem::Add(Animator* animator) {
    AddOnce(animators_, animator);
}

void AnimationSystem::Remove(Animator* animator) {
    Drop(animators_, animator);
}

void AnimationSystem::Add(ClipAnimation* clips) {
    AddOnce(clips_, clips);
}

void AnimationSystem::Remove(ClipAnimation* clips) {
    Drop(clips_, clips);
}

void AnimationSystem::OnAfterUpdate() {
    const float dt = Time::deltaTime;
    // Behaviours called from a tick may enable or disable others; run on a copy.
    animatorRun_ = animators_;
    // The reference is resolved just before each tick, since an earlier tick may have destroyed
    // the object. Animator::Tick checks for itself that it is enabled; clip animations are checked
    // here.
    for (const Ref<Animator>& a : animatorRun_)
        if (Animator* animator = a.get()) animator->Tick(dt);
    clipRun_ = clips_;
    for (const Ref<ClipAnimation>& c : clipRun_)
        if (ClipAnimation* clips = c.get(); clips && clips->isActiveAndEnabled()) clips->Tick(dt);
}

void AnimationSystem::OnReset() {
    animators_.clear();
    clips_.clear();
}

}  // namespace kravix
