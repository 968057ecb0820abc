#pragma once
// The result callbacks behind rays, sweeps and the controller's contact probes. They read each
// candidate's layer and trigger flag from its components at query time, so a layer or trigger
// change counts at once. Engine-internal.
#include <cstdint>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace kravix {

// What a query may meet.
struct QueryFilter {
    uint32_t layers = ~0u;
    bool hitTriggers = true;
    const btCollisionObject* ignore = nullptr;

    bool AcceptsObject(const btCollisionObject* obj) const {
        if (obj == ignore || ((layers >> LayerOf(obj)) & 1u) == 0) return false;
        return hitTriggers || obj->getUserIndex() != kOwnerCollider ||
               !static_cast<const Collider*>(OwnerOf(obj))->isTrigger();
    }
    // The collider met, or null when it is a trigger this query passes through.
    Collider* Accept(const btCollisionObject* obj, int childIndex) const {
        Collider* c = ColliderOf(obj, childIndex);
        return c && (hitTriggers || !c->isTrigger()) ? c : nullptr;
    }
};

class ClosestRayCallback : public btCollisionWorld::RayResultCallback {
  public:
    explicit ClosestRayCallback(const QueryFilter& filter) : filter_(filter) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter_.AcceptsObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = filter_.Accept(r.m_collisionObject, child);
        if (!c) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        collider = c;
        normal = normalInWorld
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }

    Collider* collider = nullptr;
    btVector3 normal{0, 0, 0};

  private:
    QueryFilter filter_;
};

struct RayHitRecord {
    float fraction;
    Collider* collider;
    btVector3 normal;
};

// Every accepted hit; the caller keeps the nearest per collider.
class AllRayCallback : public btCollisionWorld::RayResultCallback {
  public:
    explicit AllRayCallback(const QueryFilter& filter) : filter_(filter) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter_.AcceptsObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        if (Collider* c = filter_.Accept(r.m_collisionObject, child)) {
            m_collisionObject = r.m_collisionObject;
            const btVector3 n =
                normalInWorld
                    ? r.m_hitNormalLocal
                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            hits.push_back({r.m_hitFraction, c, n});
        }
        return m_closestHitFraction;
    }

    std::vector<RayHitRecord> hits;

  private:
    QueryFilter filter_;
};

// The nearest hit of a swept shape that it moves into; surfaces it only slides along or
// leaves are not hits.
class ClosestSweepCallback : public btCollisionWorld::ConvexResultCallback {
  public:
    ClosestSweepCallback(const QueryFilter& filter, const btVector3& direction)
        : filter_(filter), direction_(direction) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter_.AcceptsObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        if (skipStartHits && r.m_hitFraction <= btScalar(0)) return m_closestHitFraction;
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = filter_.Accept(r.m_hitCollisionObject, child);
        if (!c) return m_closestHitFraction;
        btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                    : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                          r.m_hitNormalLocal;
        if (n.length2() < btScalar(1e-12)) return m_closestHitFraction;
        n.normalize();
        if (n.dot(direction_) > btScalar(-1e-4)) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        collider = c;
        normal = n;
        point = r.m_hitPointLocal;
        return r.m_hitFraction;
    }

    // Public sweeps pass through what the shape already touches at its start.
    bool skipStartHits = false;
    Collider* collider = nullptr;
    btVector3 normal{0, 0, 0};
    btVector3 point{0, 0, 0};

  private:
    QueryFilter filter_;
    btVector3 direction_;
};

}  // namespace kravix
