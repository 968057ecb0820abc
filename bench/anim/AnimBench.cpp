// Figures of the animation module.
//   anim_soldiers10_instr: instructions for one frame of animator, rig and inverse kinematics
//   for ten soldiers (the animation system's tick after the game has fed the parameters).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/common/Callgrind.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/BodyBuilder.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Time.h"

namespace kravix {
namespace {

constexpr int kSoldiers = 10;
constexpr int kMeasuredFrames = 20;
constexpr float kDt = 1.0f / 60.0f;

// What the soldier's rig does each animator pass: an aim pivot at the right shoulder turned to
// the aimed point, a hand pose pivot easing towards its pose, both hands on their goals and the
// head looking at the aim.
class BenchRig : public MonoBehaviour, public AnimatorCallbacks {
  public:
    void Awake() override {
        anim = gameObject()->GetComponent<Animator>();
        shoulder = anim->GetBoneTransform(HumanBodyBones::RightShoulder);
        pivot = GameObject::Create("aim pivot", transform())->transform();
        handTarget = GameObject::Create("right hand target", pivot)->transform();
        handTarget->SetLocalPosition({0.05f, -0.1f, 0.35f});
        handPivot = GameObject::Create("right hand target pivot", pivot)->transform();
        grip = GameObject::Create("grip", handPivot)->transform();
        grip->SetLocalPosition({-0.05f, 0.03f, 0.25f});
    }
    void OnAnimatorMove() override {
        pivot->SetPosition(shoulder->position());
        const Quaternion want = Quaternion::LookRotation(look - pivot->position());
        pivot->SetRotation(Quaternion::Slerp(pivot->rotation(), want, kDt * 15.0f));
    }
    void OnAnimatorIK(int) override {
        handPivot->SetLocalPosition(
            Vector3::Lerp(handPivot->localPosition(), handTarget->localPosition(), kDt * 6.0f));
        handPivot->SetLocalRotation(
            Quaternion::Slerp(handPivot->localRotation(), handTarget->localRotation(), kDt * 6.0f));
        anim->SetLookAtWeight(1.0f, 0.3f, 1.0f, 1.0f, 1.0f);
        anim->SetLookAtPosition(look);
        anim->SetIKPosition(AvatarIKGoal::RightHand, handPivot->position());
        anim->SetIKRotation(AvatarIKGoal::RightHand, handPivot->rotation());
        anim->SetIKPositionWeight(AvatarIKGoal::RightHand, 1.0f);
        anim->SetIKRotationWeight(AvatarIKGoal::RightHand, 1.0f);
        anim->SetIKPosition(AvatarIKGoal::LeftHand, grip->position());
        anim->SetIKRotation(AvatarIKGoal::LeftHand, grip->rotation());
        anim->SetIKPositionWeight(AvatarIKGoal::LeftHand, 1.0f);
        anim->SetIKRotationWeight(AvatarIKGoal::LeftHand, 1.0f);
    }
    Animator* anim = nullptr;
    Transform* shoulder = nullptr;
    Transform* pivot = nullptr;
    Transform* handTarget = nullptr;
    Transform* handPivot = nullptr;
    Transform* grip = nullptr;
    Vector3 look;
};

struct Soldier {
    Animator* anim;
    BenchRig* rig;
    float vertical, horizontal;
};

std::vector<Soldier> Spawn() {
    std::vector<Soldier> out;
    for (int i = 0; i < kSoldiers; ++i) {
        GameObject* body = BuildSoldierBody({i % 2 == 1, i % 4, i % 3 == 2}, nullptr);
        if (!body) return {};
        body->transform()->SetPosition({2.0f * i, 0, 0});
        Soldier s{body->GetComponent<Animator>(), body->AddComponent<BenchRig>(), (i % 3) - 1.0f,
                  ((i + 1) % 3) - 1.0f};
        s.rig->look = {2.0f * i + 3.0f, 1.4f, 10.0f};
        s.anim->Play("lh_rifle", 6);
        s.anim->SetBool("sprint", i == 3 || i == 7);
        s.anim->SetBool("crouch", i == 5);
        out.push_back(s);
    }
    return out;
}

// One frame: the soldiers feed their animators as the game does, then the animation system ticks.
void Frame(std::vector<Soldier>& soldiers) {
    Time::deltaTime = kDt;
    for (Soldier& s : soldiers) {
        s.anim->SetFloat(StringToHash("vertical"), s.vertical, 0.15f, kDt);
        s.anim->SetFloat(StringToHash("horizontal"), s.horizontal, 0.15f, kDt);
    }
    AnimationSystem::Get().OnAfterUpdate();
}

std::vector<Soldier> Prepare() {
    Engine::Reset();
    std::vector<Soldier> soldiers = Spawn();
    // Past the first transitions, so the frames measured are ordinary ones.
    for (int i = 0; i < 60; ++i)
        Frame(soldiers);
    return soldiers;
}

void BM_AnimFrame10(benchmark::State& state) {
    std::vector<Soldier> soldiers = Prepare();
    for (auto _ : state)
        Frame(soldiers);
}
BENCHMARK(BM_AnimFrame10);

}  // namespace
}  // namespace kravix

int main(int argc, char** argv) {
    using namespace kravix;
    std::vector<Soldier> soldiers = Prepare();
    if (soldiers.empty()) {
        std::fprintf(stderr, "bench_anim: the soldier data did not load\n");
        return 1;
    }
    if (bench::IsCallgrindChild(argc, argv)) {
        bench::MeasurePart("anim_soldiers10_instr", kMeasuredFrames, [&] { Frame(soldiers); });
        return 0;
    }
    bench::PrintInstructionFigures(bench::RunPartsUnderCallgrind(), {"anim_soldiers10_instr"});
    std::fflush(stdout);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
