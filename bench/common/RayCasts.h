#pragma once
// Ray casts per second through Physics::Raycast against Bullet's own rayTest on the active
// scene's world, the same rays on both sides, interleaved rounds for a noisy machine. Header
// only: the benches that include it link the physics module.
#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"

namespace kravix::bench {

struct BenchRay {
    Vector3 origin;
    Vector3 direction;
};

// Rays of `length` that hit something, through our queries.
inline int OurRayHits(const std::vector<BenchRay>& rays, float length) {
    int hits = 0;
    RaycastHit hit;
    for (const BenchRay& r : rays)
        hits += Physics::Raycast(r.origin, r.direction, hit, length);
    return hits;
}

// The same through Bullet's rayTest with its closest-hit callback.
inline int BulletRayHits(const std::vector<BenchRay>& rays, float length) {
    btCollisionWorld& world = PhysicsSystem::Get().QueryWorld()->bullet();
    int hits = 0;
    for (const BenchRay& r : rays) {
        const btVector3 from(r.origin.x, r.origin.y, r.origin.z);
        const btVector3 to = from + btVector3(r.direction.x, r.direction.y, r.direction.z) * length;
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        world.rayTest(from, to, cb);
        hits += cb.hasHit() ? 1 : 0;
    }
    return hits;
}

struct RaycastRatios {
    // Bullet's time over ours, per round, sorted.
    std::vector<double> rounds;
    int ourHits = 0;
    int bulletHits = 0;
    double median() const { return rounds[rounds.size() / 2]; }
};

inline RaycastRatios MeasureRaycastRatio(const std::vector<BenchRay>& rays, float length,
                                         int rounds = 9) {
    using Clock = std::chrono::steady_clock;
    RaycastRatios out;
    for (int round = 0; round < rounds; ++round) {
        const auto t0 = Clock::now();
        out.bulletHits = BulletRayHits(rays, length);
        const auto t1 = Clock::now();
        out.ourHits = OurRayHits(rays, length);
        const auto t2 = Clock::now();
        out.rounds.push_back(std::chrono::duration<double>(t1 - t0).count() /
                             std::chrono::duration<double>(t2 - t1).count());
    }
    std::sort(out.rounds.begin(), out.rounds.end());
    return out;
}

}  // namespace kravix::bench
