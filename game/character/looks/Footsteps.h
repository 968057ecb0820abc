#pragma once
// The soldier's own sounds on its body sound source: steps from the walk, crouch and run clips'
// animation events, and landing, jump, slide, weapon select, bomb, death, pain and kill
// confirmation on request.
#include <memory>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"
#include "game/character/looks/AudioHelper.h"
#include "game/character/state/SoldierParts.h"

namespace kravix {

class Footsteps : public SoldierSounds {
  public:
    // A step from a clip blended at this weight or less is not heard.
    static constexpr float kStepWeight = 0.3f;
    static constexpr float kFastStepWeight = 0.5f;

    Ref<AudioSource> audioSource;

    // Takes the source on the soldier's "audio holder" and sets it up as every soldier source.
    void Init(AudioSource& a) override;
    const AudioHelper* soundSet() const { return sounds.get(); }

    // Animation events, with the blend weight of the clip that raised them.
    void Step(float clipWeight);
    void StepCrouch(float clipWeight);
    void StepFast(float clipWeight);

    void Landing() override;
    void Jump() override;
    void Slide();
    void SlideOut();
    void Select() override;
    void SelectGrenade() override;
    void Bomb(int32_t c) override;
    void Death(bool isFemale) override;
    void Damage() override;
    void Kill() override;
    void PlayAudio(const std::shared_ptr<const AudioClip>& clip);
    void StopAudio();

    void Awake() override;

  private:
    // The animator on this object calls the step functions by their event names.
    void BindEvents();
    void Play(const SoundRef& sound, float volume = 1.0f);
    void PlayRandom(const std::vector<SoundRef>& list, float volume = 1.0f);

    std::shared_ptr<const AudioHelper> sounds;
    bool eventsBound = false;
};

}  // namespace kravix
