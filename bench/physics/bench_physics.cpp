// Physics figures on one world of 2000 static boxes:
//   physics_raycast_ratio: ray casts per second through Physics::Raycast against Bullet's own
//     rayTest on the same world with the same rays, in the same run (1.0 = no overhead);
//   physics_move_instr: instructions per CharacterController::Move, counted under callgrind.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/common/Callgrind.h"
#include "bench/common/RayCasts.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"

namespace kravix {
namespace {

constexpr int kBoxes = 2000;
constexpr int kRays = 20000;
constexpr float kRayLength = 100.0f;
constexpr int kMoves = 500;

using bench::BenchRay;

struct Yard {
    std::vector<BenchRay> rays;
    CharacterController* player = nullptr;
};

// 2000 crates and walls over a 200 by 200 yard with a floor, a soldier in the middle.
Yard Build() {
    Engine::Reset();
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> across(-100.0f, 100.0f);
    std::uniform_real_distribution<float> extent(0.3f, 4.0f);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    auto* floor = GameObject::Create("floor");
    floor->transform()->SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>(Vector3(220, 1, 220));
    for (int i = 0; i < kBoxes; ++i) {
        auto* go = GameObject::Create("box");
        const Vector3 size(extent(rng), extent(rng), extent(rng));
        Vector3 at(across(rng), size.y * 0.5f, across(rng));
        // Keep the soldier's patch clear.
        if (std::fabs(at.x) < 6.0f && std::fabs(at.z) < 6.0f) at.x += 12.0f;
        go->transform()->SetPosition(at);
        go->transform()->SetRotation(Quaternion::Euler(0, 90.0f * unit(rng), 0));
        go->AddComponent<BoxCollider>(size);
    }
    Yard s;
    s.rays.reserve(kRays);
    for (int i = 0; i < kRays; ++i) {
        const Vector3 origin(across(rng), 1.0f + 4.0f * (unit(rng) + 1.0f), across(rng));
        const Vector3 dir(unit(rng), -0.3f * std::fabs(unit(rng)), unit(rng));
        s.rays.push_back({origin, dir.normalized()});
    }
    auto* soldier = GameObject::Create("soldier");
    s.player = soldier->AddComponent<CharacterController>();
    s.player->SetCenter({0, 1, 0});
    Engine::Step(0.02f);
    return s;
}

btCollisionWorld& Bullet() {
    return PhysicsSystem::Get().QueryWorld()->bullet();
}

// A soldier walking in circles through the crates, pressed to the ground.
void Walk(CharacterController* cc, int moves, int& phase) {
    for (int i = 0; i < moves; ++i, ++phase) {
        const float a = 0.01f * static_cast<float>(phase);
        cc->Move(Vector3(5.0f * std::cos(a), cc->isGrounded() ? -2.0f : -5.0f, 5.0f * std::sin(a)) *
                 0.02f);
    }
}

double RaycastRatio(const Yard& s) {
    // Alternate the two, several rounds, and take the median: the machine is noisy.
    const bench::RaycastRatios r = bench::MeasureRaycastRatio(s.rays, kRayLength);
    // Ours tests boxes exactly; Bullet's convex cast also reports rays that pass an edge by up
    // to a few centimetres.
    std::printf("# rays hitting: ours %d, Bullet's rayTest %d, of %d\n", r.ourHits, r.bulletHits,
                kRays);
    return r.median();
}

// The callgrind side: only the walk is counted.
int MoveInstructionsChild() {
    Yard s = Build();
    int phase = 0;
    Walk(s.player, 50, phase);
    bench::MeasurePart("physics_move_instr", kMoves, [&] { Walk(s.player, 1, phase); });
    Engine::Reset();
    return 0;
}

Yard* shared = nullptr;

void BM_PhysicsRaycast(benchmark::State& state) {
    size_t i = 0;
    RaycastHit hit;
    for (auto _ : state) {
        const BenchRay& r = shared->rays[i++ % shared->rays.size()];
        benchmark::DoNotOptimize(Physics::Raycast(r.origin, r.direction, hit, kRayLength));
    }
}
BENCHMARK(BM_PhysicsRaycast);

void BM_BulletRayTest(benchmark::State& state) {
    size_t i = 0;
    btCollisionWorld& world = Bullet();
    for (auto _ : state) {
        const BenchRay& r = shared->rays[i++ % shared->rays.size()];
        const btVector3 from(r.origin.x, r.origin.y, r.origin.z);
        const btVector3 to =
            from + btVector3(r.direction.x, r.direction.y, r.direction.z) * kRayLength;
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        world.rayTest(from, to, cb);
        benchmark::DoNotOptimize(cb.hasHit());
    }
}
BENCHMARK(BM_BulletRayTest);

void BM_ControllerMove(benchmark::State& state) {
    int phase = 0;
    for (auto _ : state)
        Walk(shared->player, 1, phase);
}
BENCHMARK(BM_ControllerMove);

}  // namespace
}  // namespace kravix

int main(int argc, char** argv) {
    using namespace kravix;
    if (bench::IsCallgrindChild(argc, argv)) return MoveInstructionsChild();
    benchmark::Initialize(&argc, argv);
    Yard s = Build();
    shared = &s;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    s = Build();
    std::printf("figure physics_raycast_ratio %.3f ratio\n", RaycastRatio(s));
    bench::PrintInstructionFigures(bench::RunPartsUnderCallgrind(), {"physics_move_instr"});
    // Objects still alive at exit would outlive the engine's static tables.
    Engine::Reset();
    return 0;
}
