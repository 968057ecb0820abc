/*
 * Keeps a list of clips and plays one of them by writing sampled values to the target. Play
 * selects a clip by name and shows its start, and Tick moves time on and samples again. Ticks
 * depend on being registered with the animation system, which follows enabling and disabling; the
 * playing clip and its time survive a disable.
 */
#include "engine/anim/ClipAnimation.h"

#include <cmath>

#include "engine/anim/AnimationSystem.h"

namespace kravix {

void ClipAnimation::AddClip(std::shared_ptr<const UiClip> clip) {
    if (!clip) return;
    // Read before the pointer is moved from. The entry keeps its own flag, so SetLoop leaves the
    // shared clip untouched.
    const bool loop = clip->loop;
    clips_.push_back({std::move(clip), loop});
}

// A missing name does not stop the others from being added.
bool ClipAnimation::AddClips(const UiClipSet& set, std::initializer_list<std::string_view> names) {
    bool all = true;
    for (std::string_view n : names) {
        auto clip = set.Find(n);
        all = all && clip;
        AddClip(std::move(clip));
    }
    return all;
}

// With duplicate names the clip added first is found.
int ClipAnimation::Find(std::string_view name) const {
    for (size_t i = 0; i < clips_.size(); ++i)
        if (clips_[i].clip->name == name) return static_cast<int>(i);
    return -1;
}

bool ClipAnimation::Play() {
    return !clips_.empty() && Play(clips_.front().clip->name);
}

bool ClipAnimation::Play(std::string_view name) {
    const int i = Find(name);
    if (i < 0) return false;
    playing_ = i;
    time_ = 0.0f;
    clips_[i].clip->Sample(0.0f, target_);
    return true;
}

void ClipAnimation::Stop() {
    playing_ = -1;
    time_ = 0.0f;
}

bool ClipAnimation::IsPlaying(std::string_view name) const {
    return playing_ >= 0 && clips_[playing_].clip->name == name;
}

void ClipAnimation::SetLoop(std::string_view name, bool loop) {
    const int i = Find(name);
    if (i >= 0) clips_[i].loop = loop;
}

bool ClipAnimation::IsLooping(std::string_view name) const {
    const int i = Find(name);
    return i >= 0 && clips_[i].loop;
}

void ClipAnimation::Tick(float deltaTime) {
    if (playing_ < 0) return;
    const Entry& e = clips_[playing_];
    const float length = e.clip->length;
    time_ += Mathf::Max(0.0f, deltaTime);
    // Time stays within the current cycle, so a clip switched to play-once ends this cycle.
    if (!e.loop && time_ >= length) {
        e.clip->Sample(length, target_);
        playing_ = -1;
        time_ = 0.0f;
        return;
    }
    // A looped 2 second clip at 1.9 that advances by 0.3 continues at 0.2.
    time_ -= std::floor(time_ / length) * length;
    e.clip->Sample(time_, target_);
}

void ClipAnimation::OnEnable() {
    AnimationSystem::Get().Add(this);
}

void ClipAnimation::OnDisable() {
    AnimationSystem::Get().Remove(this);
}

}  // namespace kravix
