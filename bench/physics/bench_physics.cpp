// Ray casts through Physics::Raycast against Bullet's own rayTest, on the same world with the
// same rays, in the same run:
//   physics_raycast_ratio: a yard of 2000 static boxes, which our exact tests for boxes, spheres
//     and capsules answer;
//   physics_raycast_mesh_ratio: a map made of triangle meshes (a rolling ground and 300 houses
//     and walls), where our path hands the meshes to Bullet.
// Each figure is Bullet's time over ours (above 1: ours is faster), the median of interleaved
// rounds (bench/common/Ratio.h). The controller's cost per move is measured in the training
// ground's own scene (bench/training).
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "bench/common/Ratio.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"

namespace kravix {
namespace {

constexpr int kBoxes = 2000;
constexpr int kHouses = 300;
constexpr int kRays = 20000;
constexpr float kRayLength = 100.0f;

struct Ray {
    Vector3 origin;
    Vector3 direction;
};

std::vector<Ray> MakeRays(std::mt19937& rng) {
    std::uniform_real_distribution<float> across(-100.0f, 100.0f);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::vector<Ray> rays;
    rays.reserve(kRays);
    for (int i = 0; i < kRays; ++i) {
        const Vector3 origin(across(rng), 1.0f + 4.0f * (unit(rng) + 1.0f), across(rng));
        const Vector3 dir(unit(rng), -0.3f * std::fabs(unit(rng)), unit(rng));
        rays.push_back({origin, dir.normalized()});
    }
    return rays;
}

// 2000 crates and walls over a 200 by 200 yard with a floor.
std::vector<Ray> BuildBoxYard() {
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
        go->transform()->SetPosition({across(rng), size.y * 0.5f, across(rng)});
        go->transform()->SetRotation(Quaternion::Euler(0, 90.0f * unit(rng), 0));
        go->AddComponent<BoxCollider>(size);
    }
    Engine::Step(0.02f);
    return MakeRays(rng);
}

// A box of `size` as twelve triangles around its centre.
std::shared_ptr<TriangleMesh> BoxMesh(const Vector3& size) {
    auto m = std::make_shared<TriangleMesh>();
    const Vector3 h = size * 0.5f;
    for (int i = 0; i < 8; ++i)
        m->vertices.push_back({i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z});
    m->indices = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                  2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    return m;
}

// A rolling ground of 64 by 64 cells under 300 houses and walls, every one a triangle mesh.
std::vector<Ray> BuildMeshMap() {
    Engine::Reset();
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> across(-100.0f, 100.0f);
    std::uniform_real_distribution<float> extent(1.0f, 8.0f);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    constexpr int kCells = 64;
    auto ground = std::make_shared<TriangleMesh>();
    for (int z = 0; z <= kCells; ++z)
        for (int x = 0; x <= kCells; ++x) {
            const float px = -110.0f + 220.0f * x / kCells, pz = -110.0f + 220.0f * z / kCells;
            ground->vertices.push_back({px, 0.6f * std::sin(px * 0.1f) * std::cos(pz * 0.13f), pz});
        }
    for (int z = 0; z < kCells; ++z)
        for (int x = 0; x < kCells; ++x) {
            const int a = z * (kCells + 1) + x, b = a + 1, c = a + kCells + 1, d = c + 1;
            ground->indices.insert(ground->indices.end(), {a, c, b, b, c, d});
        }
    GameObject::Create("ground")->AddComponent<MeshCollider>(ground);
    for (int i = 0; i < kHouses; ++i) {
        auto* go = GameObject::Create("house");
        const Vector3 size(extent(rng), extent(rng) * 0.6f, extent(rng));
        go->transform()->SetPosition({across(rng), size.y * 0.5f, across(rng)});
        go->transform()->SetRotation(Quaternion::Euler(0, 90.0f * unit(rng), 0));
        go->AddComponent<MeshCollider>(BoxMesh(size));
    }
    Engine::Step(0.02f);
    return MakeRays(rng);
}

int OurRays(const std::vector<Ray>& rays) {
    int hits = 0;
    RaycastHit hit;
    for (const Ray& r : rays)
        hits += Physics::Raycast(r.origin, r.direction, hit, kRayLength) ? 1 : 0;
    return hits;
}

int BulletRays(const std::vector<Ray>& rays) {
    btCollisionWorld& world = PhysicsSystem::Get().QueryWorld()->bullet();
    int hits = 0;
    for (const Ray& r : rays) {
        const btVector3 from(r.origin.x, r.origin.y, r.origin.z);
        const btVector3 to =
            from + btVector3(r.direction.x, r.direction.y, r.direction.z) * kRayLength;
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        world.rayTest(from, to, cb);
        hits += cb.hasHit() ? 1 : 0;
    }
    return hits;
}

void RaycastFigure(const char* name, const std::vector<Ray>& rays) {
    int ours = 0, theirs = 0;
    const bench::RatioResult r = bench::InterleavedRatio([&] { ours = OurRays(rays); },
                                                         [&] { theirs = BulletRays(rays); }, 1,
                                                         /*oursOverBaseline=*/false);
    // Ours tests boxes exactly; Bullet's convex cast also reports rays that pass an edge by up
    // to a few centimetres.
    std::printf("# %s: rays hitting: ours %d, Bullet's rayTest %d, of %d\n", name, ours, theirs,
                kRays);
    bench::PrintRatioFigure(name, r);
}

}  // namespace
}  // namespace kravix

int main() {
    using namespace kravix;
    RaycastFigure("physics_raycast_ratio", BuildBoxYard());
    RaycastFigure("physics_raycast_mesh_ratio", BuildMeshMap());
    // Objects still alive at exit would outlive the engine's static tables.
    Engine::Reset();
    return 0;
}
