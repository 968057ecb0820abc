#pragma once
// Components on a weapon model: the hook on its root (grip, slide, sight, particle effects, its
// own sound source), the left-hand grip and the sight data; and the hit box of a body.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "game/character/weapons/WeaponModel.h"

namespace kravix {

class WeaponLeftHand : public MonoBehaviour {
  public:
    // Animator state posing the left hand for this model, played on layer 6.
    std::string animId;
    Ref<Transform> pos;
};

class WeaponPricel : public MonoBehaviour {
  public:
    IKPosition camPos;
    int32_t FOV = 60;
    bool sniper = false;
    int32_t scopeId = 0;
};

class WeaponHook : public MonoBehaviour {
  public:
    Ref<WeaponLeftHand> leftHandIK;
    Ref<Transform> leftHandSlide;
    Ref<WeaponPricel> w_scope;
    // Every particle effect under the model; the first is the muzzle, the origin of shots.
    std::vector<Ref<ParticleSystem>> particles;
    // A streak along the barrel that flies with every `tracerEvery`-th shot.
    Ref<ParticleSystem> tracer;
    int tracerEvery = 3;

    // Gives the model its own sound source on a child "audio holder".
    void Init();
    void Shoot();
    void PlayAudio(const std::shared_ptr<const AudioClip>& clip);
    void StopAudio();
    AudioSource* audioSource() const { return audioSource_.get(); }

    void OnEnable() override;

  private:
    Ref<AudioSource> audioSource_;
    int shots_ = 0;
};

// On each hit-box collider of a body: the index into the weapon's damage factors (3 the head).
class HitPosition : public MonoBehaviour {
  public:
    int32_t damageMultiply = 0;
};

// A child "audio holder" under `parent` at its origin with a sound source set up as every
// soldier and weapon source is: fully 3D, linear roll-off to 20 m, into the mixer's "Master".
AudioSource* AddAudioHolder(Transform* parent);
void SetupSoldierSource(AudioSource& source);

}  // namespace kravix
