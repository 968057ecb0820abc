/*
 * Plays a weapon model's shot effects and sounds. OnEnable gathers the particle systems under the
 * model, Init hangs a sound source on a child object, and Shoot and PlayAudio then use what those
 * two stored. The audio calls do nothing while there is no source, so Init has to come before the
 * first sound.
 */
#include "game/character/weapons/WeaponHook.h"

#include <algorithm>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"

namespace kravix {

void SetupSoldierSource(AudioSource& source) {
    source.spatialBlend = 1.0f;
    source.maxDistance = 20.0f;
    if (auto mixer = AudioMixer::Load("sounds/mixer")) {
        auto groups = mixer->FindMatchingGroups("Master");
        if (!groups.empty()) source.outputAudioMixerGroup = groups.front();
    }
}

AudioSource* AddAudioHolder(Transform* parent) {
    GameObject* holder = GameObject::Create("audio holder", parent);
    holder->layer = parent->gameObject()->layer;
    Transform* t = holder->transform();
    t->SetLocalPosition(Vector3::zero());
    t->SetLocalRotation(Quaternion::identity());
    t->SetLocalScale(Vector3::one());
    auto* source = holder->AddComponent<AudioSource>();
    SetupSoldierSource(*source);
    return source;
}

void WeaponHook::Init() {
    audioSource_ = AddAudioHolder(transform());
}

void WeaponHook::Shoot() {
    // The tracer can also be among `particles`, so the loop skips it; otherwise it would fly with
    // each shot. With tracerEvery at 3 it plays on counts 0, 3 and 6.
    ParticleSystem* streak = tracer.get();
    for (const Ref<ParticleSystem>& p : particles)
        if (ParticleSystem* ps = p.get(); ps && ps != streak) ps->Play();
    // The first shot of a burst shows one, then every few.
    if (streak && shots_++ % std::max(1, tracerEvery) == 0) streak->Play();
}

void WeaponHook::PlayAudio(const std::shared_ptr<const AudioClip>& clip) {
    if (clip && audioSource_) audioSource_->PlayOneShot(clip);
}

void WeaponHook::StopAudio() {
    if (audioSource_) audioSource_->Stop();
}

void WeaponHook::OnEnable() {
    particles.clear();
    gameObject()->ForEachComponentInChildren<ParticleSystem>(
        [this](ParticleSystem* ps) { particles.emplace_back(ps); }, true);
}

}  // namespace kravix
