/*
 * Casts a ray through a Bullet world, solving boxes, spheres and capsules by formula and leaving
 * other shapes to Bullet's own test. RayTest walks the broad phase with a BroadphaseRay, which
 * filters each candidate through the caller's callback, splits compounds into their children and
 * moves the ray into each shape's frame. Hits are fractions of the whole ray, so they compare
 * directly between shapes, and the callback's closest fraction decides which are still worth
 * reporting. A ray that starts inside one of the three solved shapes does not hit it.
 */
#include "engine/physics/RayTest.h"

#include <cmath>
#include <limits>

namespace kravix {
namespace {

// RayBox holds this against a single component of the ray, the sphere and capsule tests against a
// squared length.
constexpr btScalar kParallel = btScalar(1e-12);

// Where along o + t d, t in [0, 1], the ray enters the shape, with the surface normal there.
struct Entry {
    // Infinity stands for no hit, which lets RayCapsule compare candidates without a separate
    // flag.
    btScalar t = std::numeric_limits<btScalar>::infinity();
    btVector3 normal{0, 0, 0};
};

// Narrows the ray to the stretch inside all three pairs of faces. From (-3, 0, 0) along (4, 0, 0)
// with half extents of 1, x gives 0.5 to 1, so it enters at 0.5 with normal (-1, 0, 0). A ray of
// no length skips every axis and misses.
bool RayBox(const btVector3& o, const btVector3& d, const btVector3& half, Entry& e) {
    btScalar enter = -std::numeric_limits<btScalar>::infinity();
    btScalar exit = std::numeric_limits<btScalar>::infinity();
    int axis = -1;
    btScalar side = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < kParallel) {
            if (o[i] < -half[i] || o[i] > half[i]) return false;
            continue;
        }
        btScalar t1 = (-half[i] - o[i]) / d[i];
        btScalar t2 = (half[i] - o[i]) / d[i];
        btScalar s = -1;
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1;
        }
        // On an edge, where two axes enter together, the earlier axis keeps the normal.
        if (t1 > enter) {
            enter = t1;
            axis = i;
            side = s;
        }
        exit = std::min(exit, t2);
        if (enter > exit) return false;
    }
    // Starting inside, or the box lies behind or beyond the ray.
    if (axis < 0 || enter < 0 || enter > 1) return false;
    e.t = enter;
    e.normal.setZero();
    e.normal[axis] = side;
    return true;
}

// Solves a t^2 + 2 b t + c = 0 for the nearer root; the halved b removes the usual factors 2 and
// 4. From (-3, 0, 0) along (4, 0, 0) with radius 1: a = 16, b = -12, c = 8, so t = (12 - 4) / 16 =
// 0.5.
bool RaySphere(const btVector3& o, const btVector3& d, btScalar r, Entry& e) {
    const btScalar c = o.length2() - r * r;
    if (c <= 0) return false;
    const btScalar a = d.length2();
    const btScalar b = o.dot(d);
    const btScalar disc = b * b - a * c;
    if (a < kParallel || disc < 0) return false;
    const btScalar t = (-b - std::sqrt(disc)) / a;
    if (t < 0 || t > 1) return false;
    e.t = t;
    e.normal = (o + d * t) / r;
    return true;
}

bool RayCapsule(const btVector3& o, const btVector3& d, int up, btScalar halfHeight, btScalar r,
                Entry& e) {
    btVector3 axis(0, 0, 0);
    axis[up] = 1;
    // Nearest point of the core segment. Starts inside must be refused here: from the middle of a
    // long capsule, the end spheres below would otherwise report a hit within it.
    const btScalar along = std::max(-halfHeight, std::min(halfHeight, o[up]));
    if ((o - axis * along).length2() <= r * r) return false;
    Entry best;
    // The side, where the hit falls between the end caps.
    const btVector3 op = o - axis * o[up], dp = d - axis * d[up];
    const btScalar a = dp.length2();
    // A ray along the axis cannot cross the side and would divide by about zero; only the ends can
    // stop it.
    if (a > kParallel) {
        const btScalar b = op.dot(dp), c = op.length2() - r * r;
        const btScalar disc = b * b - a * c;
        if (disc >= 0) {
            const btScalar t = (-b - std::sqrt(disc)) / a;
            const btScalar h = o[up] + d[up] * t;
            if (t >= 0 && t <= 1 && h >= -halfHeight && h <= halfHeight) {
                best.t = t;
                best.normal = (op + dp * t) / r;
            }
        }
    }
    // Whole spheres will do, as their inner halves lie within the capsule and are never reached
    // first from outside.
    for (const btScalar end : {-halfHeight, halfHeight}) {
        Entry cap;
        if (RaySphere(o - axis * end, d, r, cap) && cap.t < best.t) best = cap;
    }
    if (!std::isfinite(best.t)) return false;
    e = best;
    return true;
}

// Exact entry into a convex shape of a known kind, in the shape's frame; false when the kind
// is not one of them.
bool ExactEntry(const btCollisionShape& shape, const btVector3& o, const btVector3& d, bool& hit,
                Entry& e) {
    switch (shape.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE:
            // Bullet keeps the margin apart from the stored extents; this adds it back, giving the
            // box's full size.
            hit = RayBox(o, d, static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin(), e);
            return true;
        case SPHERE_SHAPE_PROXYTYPE:
            hit = RaySphere(o, d, static_cast<const btSphereShape&>(shape).getRadius(), e);
            return true;
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& c = static_cast<const btCapsuleShape&>(shape);
            hit = RayCapsule(o, d, c.getUpAxis(), c.getHalfHeight(), c.getRadius(), e);
            return true;
        }
        default:
            return false;
    }
}

class BroadphaseRay : public btBroadphaseRayCallback {
  public:
    BroadphaseRay(const btVector3& from, const btVector3& to,
                  btCollisionWorld::RayResultCallback& callback)
        : from_(from), to_(to), callback_(callback) {
        btVector3 dir = to - from;
        dir.normalize();
        for (int i = 0; i < 3; ++i) {
            // The broad phase reads these fields to test its boxes. They describe a unit
            // direction, so the length limit below is a distance, not a fraction: 5 for a step of
            // (3, 4, 0).
            m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = dir.dot(to - from);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        if (callback_.m_closestHitFraction == 0) return false;
        const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!callback_.needsCollision(const_cast<btBroadphaseProxy*>(proxy))) return true;
        const btCollisionShape* shape = obj->getCollisionShape();
        if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
            const auto* compound = static_cast<const btCompoundShape*>(shape);
            for (int i = 0; i < compound->getNumChildShapes(); ++i)
                Test(obj, *compound->getChildShape(i),
                     obj->getWorldTransform() * compound->getChildTransform(i), i);
        } else {
            Test(obj, *shape, obj->getWorldTransform(), -1);
        }
        return true;
    }

  private:
    void Test(const btCollisionObject* obj, const btCollisionShape& shape, const btTransform& at,
              int child) {
        const btTransform inv = at.inverse();
        const btVector3 o = inv * from_;
        // Only the rotation applies to a direction. The length is kept, so t means the same
        // fraction here as in the world.
        const btVector3 d = inv.getBasis() * (to_ - from_);
        bool hit = false;
        Entry e;
        if (!ExactEntry(shape, o, d, hit, e)) {
            const btTransform rayFrom(btMatrix3x3::getIdentity(), from_);
            const btTransform rayTo(btMatrix3x3::getIdentity(), to_);
            btCollisionWorld::rayTestSingle(rayFrom, rayTo, const_cast<btCollisionObject*>(obj),
                                            &shape, at, callback_);
            return;
        }
        // ClosestRayCallback takes whatever it is given, so farther hits must be stopped here.
        // AllRayCallback never lowers its fraction and so still gets each object's hit.
        if (!hit || e.t >= callback_.m_closestHitFraction) return;
        btCollisionWorld::LocalShapeInfo info;
        info.m_shapePart = -1;
        // The callbacks read this index to find which of a body's colliders was met.
        info.m_triangleIndex = child;
        btCollisionWorld::LocalRayResult result(obj, child >= 0 ? &info : nullptr,
                                                at.getBasis() * e.normal, e.t);
        callback_.addSingleResult(result, true);
    }

    btVector3 from_;
    btVector3 to_;
    btCollisionWorld::RayResultCallback& callback_;
};

}  // namespace

// Candidates arrive in the broad phase's order, not by distance. `from` and `to` must differ,
// since the step between them is normalized.
void RayTest(btCollisionWorld& world, const btVector3& from, const btVector3& to,
             btCollisionWorld::RayResultCallback& callback) {
    BroadphaseRay ray(from, to, callback);
    world.getBroadphase()->rayTest(from, to, ray, btVector3(0, 0, 0), btVector3(0, 0, 0));
}

}  // namespace kravix
