// The soldier's cost per frame: instructions for one Tick of the local soldier with its rig and
// animator, for one eight-pellet shot with its traces and effects, and for one frame of a local
// and nine remote soldiers that move, turn, fire, reload and switch weapons as their streams
// would make them; and the heap allocations of the worst of many frames of that scene.
// Instructions are counted under callgrind (bench/common/Callgrind.h); allocations natively with
// a counting operator new.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "bench/common/Callgrind.h"
#include "bench/common/CountingAllocator.h"
#include "bench/common/Figures.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "game/character/combat/ObjectPooler.h"
#include "game/character/state/SoldierTemplate.h"
#include "game/character/state/StatesManager.h"
#include "game/character/weapons/ResourcesManager.h"

namespace kravix {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kTicks = 60;
constexpr int kShots = 32;

// Plays the local soldier as the input controller does: walks in a slow circle, aiming ahead.
class Walker : public MonoBehaviour {
  public:
    StatesManager* st = nullptr;
    void Update() override {
        const float a = static_cast<float>(Time::time) * 0.5f;
        const Vector3 facing(std::sin(a), 0.0f, std::cos(a));
        st->inp.vertical = 1.0f;
        st->inp.rotateDirection = facing;
        st->inp.aimPosition = st->inp.lookPosition =
            st->transform()->position() + facing * 20.0f + Vector3(0, 1.4f, 0);
        st->Tick(Time::deltaTime);
        st->states.endJump = false;
        st->endInteracting = false;
    }
};

// Plays a remote soldier as its stream will: the position and facing of each update, the
// movement blend, shots while the trigger is held, reloads and weapon switches. Each soldier
// runs the same round of `kRound` frames from its own phase.
class Streamed : public MonoBehaviour {
  public:
    static constexpr int kRound = 360;
    StatesManager* st = nullptr;
    Vector3 centre;
    int frame = 0;

    void Update() override {
        const int t = frame++ % kRound;
        const float a = static_cast<float>(frame) * 0.01f;
        const Vector3 heading(std::cos(a), 0.0f, -std::sin(a));
        st->transform()->SetPosition(centre + Vector3(std::sin(a), 0.0f, std::cos(a)) * 3.0f);
        st->transform()->SetRotation(Quaternion::LookRotation(heading));
        st->anim->SetFloat(st->hash.vertical, t < 200 ? 1.0f : 0.0f, 0.15f, Time::deltaTime);
        st->anim->SetFloat(st->hash.horizontal, 0.0f, 0.15f, Time::deltaTime);
        RuntimeWeapon* w = st->w_manager.GetCurrent();
        if (!w || !w->w_actual) return;
        // The trigger held for a second, shots at the weapon's rate as the calls come in.
        if (t < 60 && t % 6 == 0) {
            w->curAmmo = std::max(w->curAmmo, 1);
            st->ShootWeapon(*w);
        }
        if (t == 70) {
            w->curAmmo = 0;
            w->curCarrying = 90;
            st->Reload();
        }
        // The stream's end of the reload.
        if (t == 160) {
            st->states.isInteracting = false;
            if (st->a_hook) st->a_hook->interacting = false;
            w->curAmmo = w->w_actual->stats.magAmmo;
        }
        if (t == 220) st->SwitchWeapon(kSlotSecondary);
        if (t > 240 && t < 280 && t % 10 == 0) st->ShootWeapon(*w);
        if (t == 300) st->SwitchWeapon(kSlotMain);
    }
};

struct Scene {
    std::shared_ptr<MultiplayerRoomState> room;
    StatesManager* local = nullptr;
};

StatesManager* MakeSoldier(const Scene& s, bool local, int32_t cls, int32_t mainId, int32_t netId,
                           const Vector3& at) {
    GameObject* root = CreateSoldier();
    root->transform()->SetPosition(at);
    auto* st = root->GetComponent<StatesManager>();
    st->mState = s.room;
    st->isLocal = local;
    st->NetID = netId;
    st->character->gCl = cls;
    st->character->isGrimholde = netId % 2 == 0;
    st->w_manager.ForClass(cls).mainId = mainId;
    st->Init(false);
    return st;
}

// A walled yard with one local soldier and `remotes` idle remote ones, past its start-up.
Scene BuildScene(int remotes, int32_t localClass, int32_t localMain) {
    Engine::Reset();
    // As in a headless client: nobody reads what the null device played.
    if (NullAudioDevice* d = AudioSystem::Get().nullDevice()) d->SetRecording(false);
    Scene s;
    s.room = std::make_shared<MultiplayerRoomState>();
    s.room->r_manager = std::make_shared<ResourcesManager>();
    s.room->p_references = PlayerReferences::CreateAssets();
    s.room->objPool = ObjectPooler::Load("pools/objectPool");
    s.room->objPool->Init(GameObject::Create("damage markers")->transform());
    s.room->objPool->Prewarm();
    auto* match = GameObject::Create("match")->AddComponent<MatchController>();
    match->inLobby = false;
    s.room->mGame = match;
    auto box = [](const Vector3& c, const Vector3& size, const char* tag) {
        GameObject* go = GameObject::Create("wall");
        go->tag = tag;
        go->transform()->SetPosition(c);
        go->AddComponent<BoxCollider>(size);
    };
    box({0, -0.5f, 0}, {100, 1, 100}, "Untagged");
    box({0, 2, 25}, {50, 4, 1}, "stone");
    box({0, 2, -25}, {50, 4, 1}, "wood");
    box({25, 2, 0}, {1, 4, 50}, "Untagged");
    s.local = MakeSoldier(s, true, localClass, localMain, 1, {0, 0, 0});
    for (int i = 0; i < remotes; ++i) {
        const float a = static_cast<float>(i) * 0.7f;
        const Vector3 at(8.0f * std::sin(a), 0, 8.0f * std::cos(a));
        StatesManager* st = MakeSoldier(s, false, 1 + i % 4, 0, 2 + i, at);
        auto* stream = st->gameObject()->AddComponent<Streamed>();
        stream->st = st;
        stream->centre = at;
        stream->frame = i * 37;
    }
    for (int i = 0; i < 30; ++i)
        Engine::Step(kFrame);
    return s;
}

// Under callgrind: the three measured parts.
int RunMeasured() {
    {
        Scene s = BuildScene(0, 1, 0);
        StatesManager* st = s.local;
        st->inp.vertical = 1.0f;
        st->inp.aimPosition = st->inp.lookPosition = {0, 1.4f, 20};
        bench::MeasurePart("soldier_tick_instr", kTicks, [&] {
            st->Tick(kFrame);
            st->anim->Tick(kFrame);
        });
    }
    {
        Scene s = BuildScene(0, 2, 2);
        StatesManager* st = s.local;
        RuntimeWeapon& rw = *st->w_manager.m_weapon;
        st->inp.aimPosition = {0, 1.5f, 24.5f};
        st->inp.targetSpread = 1.8f;
        // Past filling the impact pools, as in a match under way.
        for (int i = 0; i < 4; ++i)
            st->ShootWeapon(rw);
        bench::MeasurePart("soldier_shot8_instr", kShots, [&] {
            rw.curAmmo = 8;
            st->ShootWeapon(rw);
        });
    }
    {
        Scene s = BuildScene(9, 1, 0);
        s.local->gameObject()->AddComponent<Walker>()->st = s.local;
        // A whole round first: every pool and every sound has been used once.
        for (int i = 0; i < Streamed::kRound; ++i)
            Engine::Step(kFrame);
        bench::MeasurePart("soldiers10_frame_instr", Streamed::kRound,
                           [] { Engine::Step(kFrame); });
    }
    Engine::Reset();
    return 0;
}

void AllocationFigure() {
    Scene s = BuildScene(9, 1, 0);
    s.local->gameObject()->AddComponent<Walker>()->st = s.local;
    for (int i = 0; i < Streamed::kRound; ++i)
        Engine::Step(kFrame);
    const long worst =
        bench::WorstFrameAllocations(bench::kAllocationFrames, [](int) { Engine::Step(kFrame); });
    bench::PrintFigure("soldier_frame_allocs", static_cast<double>(worst), "allocations");
    Engine::Reset();
}

}  // namespace
}  // namespace kravix

int main(int argc, char** argv) {
    using namespace kravix;
    if (bench::IsCallgrindChild(argc, argv)) return RunMeasured();
    AllocationFigure();
    bench::PrintInstructionFigures(
        bench::RunPartsUnderCallgrind(),
        {"soldier_tick_instr", "soldier_shot8_instr", "soldiers10_frame_instr"});
    return 0;
}
