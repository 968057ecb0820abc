/*
 * Plays a soldier's sounds on the one source that Init hands over. Steps arrive through handlers
 * attached to the animator, the other sounds through direct calls, and those from the sound set
 * end in Play, which ignores a missing source, path or clip. Until Init has loaded the set, the
 * calls that need it do nothing.
 */
#include "game/character/looks/Footsteps.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/math/Random.h"
#include "game/character/weapons/WeaponHook.h"

namespace kravix {
namespace {

constexpr float kStepVolume = 0.5f;
constexpr float kFastStepVolume = 0.7f;
constexpr float kLandingVolume = 0.5f;

}  // namespace

void Footsteps::Awake() {
    BindEvents();
}

// Tried from both Awake and Init. The flag is set only once an animator is found, so a call that
// comes too early can be repeated, while a second success cannot attach the handlers twice and
// double each step.
void Footsteps::BindEvents() {
    if (eventsBound) return;
    Animator* anim = gameObject()->GetComponent<Animator>();
    if (!anim) return;
    eventsBound = true;
    // The animator keeps the handlers, so they hold a reference they can test instead of a bare
    // pointer to this component.
    const Ref<Footsteps> self(this);
    anim->AddEventHandler("Step", [self](const AnimationEvent&, const AnimatorClipInfo& info) {
        if (Footsteps* f = self.get()) f->Step(info.weight);
    });
    anim->AddEventHandler("StepCrouch",
                          [self](const AnimationEvent&, const AnimatorClipInfo& info) {
                              if (Footsteps* f = self.get()) f->StepCrouch(info.weight);
                          });
    anim->AddEventHandler("StepFast", [self](const AnimationEvent&, const AnimatorClipInfo& info) {
        if (Footsteps* f = self.get()) f->StepFast(info.weight);
    });
}

void Footsteps::Init(AudioSource& a) {
    audioSource = &a;
    SetupSoldierSource(a);
    // Must come before the load below, which needs the loader for this type.
    RegisterAudioHelperLoader();
    sounds = Resources::Load<AudioHelper>(kPlayerSoundsPath);
    BindEvents();
}

void Footsteps::Play(const SoundRef& sound, float volume) {
    AudioSource* source = audioSource.get();
    if (!source || sound.empty()) return;
    if (auto clip = sound.clip()) source->PlayOneShot(std::move(clip), volume);
}

void Footsteps::PlayRandom(const std::vector<SoundRef>& list, float volume) {
    if (list.empty()) return;
    // The size is passed as the upper bound, so Range has to exclude it: three clips need an index
    // from 0 to 2.
    Play(list[static_cast<size_t>(Random::Range(0, static_cast<int>(list.size())))], volume);
}

void Footsteps::Step(float clipWeight) {
    if (sounds && clipWeight > kStepWeight) PlayRandom(sounds->step, kStepVolume);
}

void Footsteps::StepCrouch(float clipWeight) {
    if (sounds && clipWeight > kStepWeight) PlayRandom(sounds->crouch, kStepVolume);
}

void Footsteps::StepFast(float clipWeight) {
    // Uses the ordinary step clips, only louder. When two clips blend evenly at 0.5 each, Step is
    // heard and StepFast is not, so the feet do not sound twice.
    if (sounds && clipWeight > kFastStepWeight) PlayRandom(sounds->step, kFastStepVolume);
}

void Footsteps::Landing() {
    if (sounds) PlayRandom(sounds->landing, kLandingVolume);
}

void Footsteps::Jump() {
    if (sounds) PlayRandom(sounds->jump);
}

void Footsteps::Slide() {
    if (sounds && !sounds->slide.empty()) Play(sounds->slide[0]);
}

void Footsteps::SlideOut() {
    if (sounds && sounds->slide.size() > 1) Play(sounds->slide[1]);
}

void Footsteps::Select() {
    if (sounds) PlayRandom(sounds->select);
}

void Footsteps::SelectGrenade() {
    if (sounds) Play(sounds->selectGrenade);
}

void Footsteps::Bomb(int32_t c) {
    // The sign is tested before the cast, which would turn a negative number into a huge index.
    // Event numbers past the end of the list are silent.
    if (sounds && c >= 0 && static_cast<size_t>(c) < sounds->bomb.size())
        Play(sounds->bomb[static_cast<size_t>(c)]);
}

void Footsteps::Death(bool isFemale) {
    if (sounds) PlayRandom(isFemale ? sounds->deathFemale : sounds->death);
}

void Footsteps::Damage() {
    if (sounds) PlayRandom(sounds->damageHit);
}

void Footsteps::Kill() {
    if (sounds) Play(sounds->kill);
}

void Footsteps::PlayAudio(const std::shared_ptr<const AudioClip>& clip) {
    if (clip && audioSource) audioSource->PlayOneShot(clip);
}

void Footsteps::StopAudio() {
    if (audioSource) audioSource->Stop();
}

}  // namespace kravix
