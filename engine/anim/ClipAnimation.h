#pragma once
// Plays named UI clips on one target: one clip at a time, restarted by Play, each clip either
// played once (it stops on its last values) or looped. Ticked by the animation system.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/anim/UiClip.h"
#include "engine/core/Component.h"

namespace kravix {

class ClipAnimation : public Component {
  public:
    void SetTarget(ClipTarget target) { target_ = std::move(target); }
    // The first clip added is the one Play() without a name plays. Loop comes from the clip.
    void AddClip(std::shared_ptr<const UiClip> clip);
    // Adds every clip of the set whose name is listed; false when one is missing.
    bool AddClips(const UiClipSet& set, std::initializer_list<std::string_view> names);

    bool Play();
    // Starts the clip from its beginning (and shows its first values at once); false when the
    // clip is unknown.
    bool Play(std::string_view name);
    // Stops where it is; the target keeps its values.
    void Stop();
    bool isPlaying() const { return playing_ >= 0; }
    bool IsPlaying(std::string_view name) const;
    // A playing clip switched to play-once finishes its current cycle and stops; switched to loop
    // it carries on past its end.
    void SetLoop(std::string_view name, bool loop);
    bool IsLooping(std::string_view name) const;

    void Tick(float deltaTime);

    void OnEnable() override;
    void OnDisable() override;

  private:
    struct Entry {
        std::shared_ptr<const UiClip> clip;
        bool loop = false;
    };
    int Find(std::string_view name) const;

    std::vector<Entry> clips_;
    ClipTarget target_;
    int playing_ = -1;
    float time_ = 0.0f;
};

}  // namespace kravix
