/*
 * Holds the layer, gravity and trigger settings in one shared block and answers ray and sweep
 * queries with them. A query validates its input into a Line, asks PhysicsSystem for the active
 * scene's world, runs a Bullet test through a filtered callback and converts the resulting
 * fraction back into a distance and point. Invalid input, a missing world and a plain miss all
 * come back as false or an empty list, so callers can't tell them apart from the result.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <array>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/QueryCallbacks.h"
#include "engine/physics/RayTest.h"
#include "engine/physics/Rigidbody.h"

namespace kravix {
namespace {

struct Settings {
    std::array<std::string, Physics::kLayerCount> names;
    // Bit j of row i: layers i and j collide.
    std::array<uint32_t, Physics::kLayerCount> matrix;
    // Row i and row j must agree about the pair, because GetLayerCollisionMask reads a single row.
    Vector3 gravity;
    bool queriesHitTriggers;
};

Settings Defaults() {
    Settings s;
    s.names[0] = "Default";
    s.names[1] = "TransparentFX";
    s.names[2] = "Ignore Raycast";
    s.names[4] = "Water";
    s.names[5] = "UI";
    // Sets all 32 bits in each row, so unnamed layers collide as well.
    s.matrix.fill(~0u);
    s.gravity = {0.0f, -9.81f, 0.0f};
    s.queriesHitTriggers = true;
    return s;
}

Settings& S() {
    // Built on the first call, so static initializers in other source files can already use the
    // settings.
    static Settings s = Defaults();
    return s;
}

bool ValidLayer(int layer) {
    return layer >= 0 && layer < Physics::kLayerCount;
}

QueryFilter MakeFilter(LayerMask mask, QueryTriggerInteraction triggers) {
    QueryFilter f;
    f.layers = mask.value;
    // UseGlobal is resolved here, when the query starts; of the other two values only Collide lets
    // triggers through.
    f.hitTriggers = triggers == QueryTriggerInteraction::UseGlobal
                        ? S().queriesHitTriggers
                        : triggers == QueryTriggerInteraction::Collide;
    return f;
}

// A query's start, unit direction and length once its input has been checked.
struct Line {
    btVector3 from;
    btVector3 dir;
    float length;
};

bool PrepareLine(const char* what, const Vector3& origin, const Vector3& direction,
                 float maxDistance, Line& line) {
    // Infinity is a legal distance, being the default, so the distance is tested for NaN alone;
    // the clamp below cuts it to kMaxQueryDistance.
    if (!IsFinite(origin) || !IsFinite(direction) || std::isnan(maxDistance)) {
        Log::Error(std::string(what) + ": origin, direction or distance is not a number; refused");
        return false;
    }
    const float m = direction.magnitude();
    // A direction too short to normalize, or a distance of zero or less, is a quiet miss without a
    // log line. Both tests are written so that a NaN would fail them too.
    if (!(m > 1e-12f) || !(maxDistance > 0.0f)) return false;
    line.from = ToBt(origin);
    line.dir = ToBt(direction / m);
    // Fractions reported by Bullet are relative to this clamped length, not to the caller's
    // maxDistance.
    line.length = std::min(maxDistance, Physics::kMaxQueryDistance);
    return true;
}

// Turns a fraction of the line into world units: on a line of length 50, a fraction of 0.2 gives a
// distance of 10 and the point 10 units from the start. A near-zero normal is passed on as it is,
// since normalizing it would divide by almost nothing.
void FillHit(RaycastHit& hit, const Line& line, float fraction, Collider* c, btVector3 normal) {
    if (normal.length2() > btScalar(1e-12)) normal.normalize();
    hit.distance = fraction * line.length;
    hit.point = FromBt(line.from + line.dir * hit.distance);
    hit.normal = FromBt(normal);
    hit.collider = c;
}

bool Sweep(const char* what, const btConvexShape& shape, const btQuaternion& rotation,
           const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
           LayerMask mask, QueryTriggerInteraction triggers) {
    // Cleared before any early return, so a failed sweep never leaves an older hit in the caller's
    // struct.
    hit = {};
    Line line;
    if (!PrepareLine(what, origin, direction, maxDistance, line)) return false;
    PhysicsWorld* world = PhysicsSystem::Get().QueryWorld();
    if (!world) return false;
    ClosestSweepCallback cb(MakeFilter(mask, triggers), line.dir);
    cb.skipStartHits = true;
    // Both ends share one rotation, so the shape slides along the line without turning.
    const btTransform from(rotation, line.from);
    const btTransform to(rotation, line.from + line.dir * line.length);
    world->bullet().convexSweepTest(&shape, from, to, cb);
    if (!cb.collider) return false;
    FillHit(hit, line, cb.m_closestHitFraction, cb.collider, cb.normal);
    // FillHit put the point on the path of the shape's centre; the contact on the surface replaces
    // it. A sphere of radius 1 dropped from y = 10 onto ground at y = 0 stops with its centre at y
    // = 1, so distance is 9 while the point lies at y = 0.
    hit.point = FromBt(cb.point);
    return true;
}

}  // namespace

Transform* RaycastHit::transform() const {
    return collider ? collider->transform() : nullptr;
}
GameObject* RaycastHit::gameObject() const {
    return collider ? collider->gameObject() : nullptr;
}
Rigidbody* RaycastHit::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}

int Physics::NameToLayer(std::string_view name) {
    // Unnamed layers store empty names, so without this check an empty name would match the first
    // of them.
    if (name.empty()) return -1;
    const auto& names = S().names;
    for (int i = 0; i < kLayerCount; ++i)
        if (names[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string Physics::LayerToName(int layer) {
    return ValidLayer(layer) ? S().names[static_cast<size_t>(layer)] : std::string();
}

bool Physics::SetLayerName(int layer, std::string name) {
    if (!ValidLayer(layer)) {
        Log::Error("Physics.SetLayerName: no layer " + std::to_string(layer));
        return false;
    }
    // Duplicates are accepted; NameToLayer then finds the lowest layer with that name.
    S().names[static_cast<size_t>(layer)] = std::move(name);
    return true;
}

LayerMask Physics::GetMask(std::initializer_list<std::string_view> names) {
    LayerMask mask;
    // With the default names, "Default" and "Water" set bits 0 and 4, giving a mask value of 17.
    for (std::string_view n : names)
        if (const int layer = NameToLayer(n); layer >= 0) mask.value |= 1u << layer;
    return mask;
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!ValidLayer(a) || !ValidLayer(b)) {
        Log::Error("Physics.IgnoreLayerCollision: layers must be 0 to 31");
        return;
    }
    // Both rows change together to keep the matrix symmetric: ignoring 2 and 4 clears bit 4 of row
    // 2 and bit 2 of row 4. When a equals b, both writes touch the same bit.
    auto& m = S().matrix;
    const auto ia = static_cast<size_t>(a), ib = static_cast<size_t>(b);
    if (ignore) {
        m[ia] &= ~(1u << b);
        m[ib] &= ~(1u << a);
    } else {
        m[ia] |= 1u << b;
        m[ib] |= 1u << a;
    }
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
    // An invalid layer gives false, the same answer as for a pair that collides.
    return ValidLayer(a) && ValidLayer(b) && !GetLayerCollisionMask(a).Contains(b);
}

LayerMask Physics::GetLayerCollisionMask(int layer) {
    return ValidLayer(layer) ? LayerMask(S().matrix[static_cast<size_t>(layer)]) : LayerMask();
}

Vector3 Physics::gravity() {
    return S().gravity;
}

void Physics::SetGravity(const Vector3& g) {
    if (!IsFinite(g)) {
        Log::Error("Physics.SetGravity: gravity is not a number; refused");
        return;
    }
    S().gravity = g;
}

bool Physics::queriesHitTriggers() {
    return S().queriesHitTriggers;
}
void Physics::SetQueriesHitTriggers(bool value) {
    S().queriesHitTriggers = value;
}
void Physics::ResetSettings() {
    // Overwrites the block in place, so custom layer names and ignored pairs are lost as well.
    S() = Defaults();
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance, LayerMask layerMask, QueryTriggerInteraction triggers) {
    hit = {};
    Line line;
    if (!PrepareLine("Physics.Raycast", origin, direction, maxDistance, line)) return false;
    PhysicsWorld* world = PhysicsSystem::Get().QueryWorld();
    if (!world) return false;
    ClosestRayCallback cb(MakeFilter(layerMask, triggers));
    RayTest(world->bullet(), line.from, line.from + line.dir * line.length, cb);
    if (!cb.collider) return false;
    FillHit(hit, line, cb.m_closestHitFraction, cb.collider, cb.normal);
    return true;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                      LayerMask layerMask, QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, LayerMask layerMask,
                                            QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> out;
    Line line;
    if (!PrepareLine("Physics.RaycastAll", origin, direction, maxDistance, line)) return out;
    PhysicsWorld* world = PhysicsSystem::Get().QueryWorld();
    if (!world) return out;
    AllRayCallback cb(MakeFilter(layerMask, triggers));
    RayTest(world->bullet(), line.from, line.from + line.dir * line.length, cb);
    // Sorting has to come before the duplicate check, which keeps the first record of each
    // collider. Hits on A at 0.6, B at 0.2 and A at 0.3 become B at 0.2 and A at 0.3.
    std::sort(cb.hits.begin(), cb.hits.end(),
              [](const RayHitRecord& a, const RayHitRecord& b) { return a.fraction < b.fraction; });
    for (const RayHitRecord& r : cb.hits) {
        const bool seen = std::any_of(
            out.begin(), out.end(), [&](const RaycastHit& h) { return h.collider == r.collider; });
        if (seen) continue;
        RaycastHit hit;
        FillHit(hit, line, r.fraction, r.collider, r.normal);
        out.push_back(hit);
    }
    return out;
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                         RaycastHit& hit, float maxDistance, LayerMask layerMask,
                         QueryTriggerInteraction triggers) {
    if (!IsFinite(radius) || radius < 0.0f) {
        // Sweep isn't reached on this path, so the hit is cleared here. A radius of zero is
        // accepted.
        hit = {};
        Log::Error("Physics.SphereCast: radius must be a non-negative number; refused");
        return false;
    }
    const btSphereShape sphere(radius);
    return Sweep("Physics.SphereCast", sphere, btQuaternion::getIdentity(), origin, direction, hit,
                 maxDistance, layerMask, triggers);
}

bool Physics::CapsuleCast(const Vector3& point1, const Vector3& point2, float radius,
                          const Vector3& direction, RaycastHit& hit, float maxDistance,
                          LayerMask layerMask, QueryTriggerInteraction triggers) {
    if (!IsFinite(point1) || !IsFinite(point2) || !IsFinite(radius) || radius < 0.0f) {
        hit = {};
        Log::Error("Physics.CapsuleCast: points or radius are not valid; refused");
        return false;
    }
    const Vector3 axis = point2 - point1;
    const float length = axis.magnitude();
    // Bullet's capsule runs along y: turn y onto the capsule's axis.
    const Quaternion turn =
        length > 1e-6f ? Quaternion::FromToRotation(Vector3::up(), axis) : Quaternion::identity();
    // Bullet's height is the distance between the end sphere centres, so it equals length. Points
    // (0,0,0) and (0,2,0) with radius 0.5 give a height of 2, an overall extent of 3 and a sweep
    // starting at the midpoint (0,1,0).
    const btCapsuleShape capsule(radius, length);
    return Sweep("Physics.CapsuleCast", capsule, ToBt(turn), (point1 + point2) * 0.5f, direction,
                 hit, maxDistance, layerMask, triggers);
}

void Physics::SyncTransforms() {
    PhysicsSystem::Get().SyncTransforms();
}

}  // namespace kravix
