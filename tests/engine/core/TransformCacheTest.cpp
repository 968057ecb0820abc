/*
 * Checks that the world values a transform caches equal values recomputed from local poses alone.
 * One walk multiplies matrices from the root down and is compared exactly; a second moves a point
 * up through the parents and is compared within a tolerance. A random test mixes edits,
 * reparenting and destruction with reads, and a short scripted test follows one chain of three
 * objects. Reads matter as much as edits, because a value must have been read before it can go
 * stale.
 */
#include <algorithm>
#include <random>
#include <vector>

#include "engine/core/GameObject.h"
#include "tests/engine/core/CoreFixture.h"

namespace kravix {
namespace {

class TransformCacheTest : public CoreTest {};

// The world values recomputed from the local ones alone, in the order the cache composes them,
// so a correct cache matches bit for bit.
struct Walked {
    Matrix4x4 matrix;
    Quaternion rotation;
    Vector3 scale;
};

// Gathers the chain from t up to its root, then composes it in reverse, root first. Matrix and
// quaternion products depend on order and on rounding, so another grouping could differ in the
// last bits and fail the exact comparison.
Walked Walk(const Transform* t) {
    std::vector<const Transform*> chain;
    for (const Transform* p = t; p; p = p->parent())
        chain.push_back(p);
    Walked w{Matrix4x4(), Quaternion(), Vector3::one()};
    bool first = true;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Transform* p = *it;
        const Matrix4x4 local =
            Matrix4x4::TRS(p->localPosition(), p->localRotation(), p->localScale());
        // The root's local values are taken as they are, with no multiplication by an identity
        // first.
        if (first) {
            w = {local, p->localRotation(), p->localScale()};
            first = false;
        } else {
            w.matrix = w.matrix * local;
            w.rotation = w.rotation * p->localRotation();
            // Scales multiply per axis and ignore rotation, which is the value lossyScale is held
            // to.
            w.scale = Vector3::Scale(w.scale, p->localScale());
        }
    }
    return w;
}

// The world position as the parents apply their local poses one by one, innermost first.
Vector3 PointWalk(const Transform* t) {
    // Each parent scales, then rotates, then offsets the point. With a parent at (5, 0, 0) of
    // scale 2 and no rotation, a local (0, 0, 1) becomes (0, 0, 2) and then (5, 0, 2).
    Vector3 p = t->localPosition();
    for (const Transform* a = t->parent(); a; a = a->parent())
        p = a->localPosition() + a->localRotation() * Vector3::Scale(a->localScale(), p);
    return p;
}

// Compares every cached world value of t with the walks; step only labels the failure message, and
// -1 marks the final sweep. A failing ASSERT leaves this helper alone, so the calling test goes
// on.
void ExpectMatchesWalk(const Transform* t, int step) {
    const Walked w = Walk(t);
    const Vector3 p = t->position();
    // The first matrix index is the column, so column 3 holds the translation.
    ASSERT_EQ(p.x, w.matrix.m[3][0]) << "step " << step;
    ASSERT_EQ(p.y, w.matrix.m[3][1]) << "step " << step;
    ASSERT_EQ(p.z, w.matrix.m[3][2]) << "step " << step;
    const Vector3 walked = PointWalk(t);
    // The point walk rounds differently from the matrix product, so the tolerance grows with
    // distance: about 0.0001 near the origin and 0.01 at a distance of 99.
    const float tol = 1e-4f * (1.0f + walked.magnitude());
    ASSERT_NEAR(p.x, walked.x, tol) << "step " << step;
    ASSERT_NEAR(p.y, walked.y, tol) << "step " << step;
    ASSERT_NEAR(p.z, walked.z, tol) << "step " << step;
    const Matrix4x4& cached = t->localToWorldMatrix();
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            ASSERT_EQ(cached.m[c][r], w.matrix.m[c][r])
                << "step " << step << " object " << t->gameObject()->name << " m[" << c << "][" << r
                << "]";
    const Quaternion q = t->rotation();
    ASSERT_EQ(q.x, w.rotation.x) << "step " << step;
    ASSERT_EQ(q.y, w.rotation.y) << "step " << step;
    ASSERT_EQ(q.z, w.rotation.z) << "step " << step;
    ASSERT_EQ(q.w, w.rotation.w) << "step " << step;
    const Vector3 s = t->lossyScale();
    ASSERT_EQ(s.x, w.scale.x) << "step " << step;
    ASSERT_EQ(s.y, w.scale.y) << "step " << step;
    ASSERT_EQ(s.z, w.scale.z) << "step " << step;
}

// Adds t itself before its descendants. It has to run while the subtree still exists, since it
// reads the child lists.
void CollectSubtree(Transform* t, std::vector<Transform*>& out) {
    out.push_back(t);
    for (Transform* c : t->children())
        CollectSubtree(c, out);
}

// Random edits of every kind on a small forest, with random reads in between so caches are
// left clean at varied depths before the next edit lands above or below them.
TEST_F(TransformCacheTest, CachedWorldValuesEqualAWalkAfterAnyEdits) {
    // Fixed seeds let a failing run be repeated with the same build.
    for (unsigned seed : {1u, 7u, 42u, 2026u}) {
        Engine::Reset();
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> coord(-5.0f, 5.0f);
        std::uniform_real_distribution<float> angle(-180.0f, 180.0f);
        std::uniform_real_distribution<float> scale(0.5f, 2.0f);
        std::vector<Transform*> live;
        int named = 0;
        auto create = [&](Transform* parent) {
            live.push_back(GameObject::Create("t" + std::to_string(named++), parent)->transform());
        };
        // Objects 0, 4 and 8 become roots and the others go under a random earlier one, which
        // gives three trees of varying depth.
        for (int i = 0; i < 12; ++i)
            create(live.empty() || i % 4 == 0 ? nullptr : live[rng() % live.size()]);
        auto pick = [&] { return live[rng() % live.size()]; };
        for (int step = 0; step < 2000; ++step) {
            // Destroying a subtree can empty the list. Adding a root first keeps pick from taking
            // a remainder by zero.
            if (live.size() < 4) create(nullptr);
            Transform* t = pick();
            // Values 0 to 12 have their own case, and 13 falls to the default.
            switch (rng() % 14) {
                case 0:
                    t->SetLocalPosition({coord(rng), coord(rng), coord(rng)});
                    break;
                case 1:
                    t->SetLocalRotation(Quaternion::Euler({angle(rng), angle(rng), 0}));
                    break;
                case 2:
                    t->SetLocalScale({scale(rng), scale(rng), scale(rng)});
                    break;
                case 3:
                    t->SetLocalEulerAngles({angle(rng), angle(rng), angle(rng)});
                    break;
                case 4:
                    t->SetPosition({coord(rng), coord(rng), coord(rng)});
                    break;
                case 5:
                    t->SetRotation(Quaternion::Euler({0, angle(rng), angle(rng)}));
                    break;
                case 6:
                    t->Translate({coord(rng), 0, coord(rng)},
                                 rng() % 2 ? Space::Self : Space::World);
                    break;
                case 7:
                    t->Rotate({angle(rng), angle(rng), 0}, rng() % 2 ? Space::Self : Space::World);
                    break;
                case 8:
                    // One time in five the object becomes a root. Otherwise pick may return t
                    // itself or one of its descendants; whatever SetParent makes of that, the
                    // check only asks that cache and local values agree.
                    t->SetParent(rng() % 5 == 0 ? nullptr : pick(), true);
                    break;
                case 9:
                    t->SetParent(rng() % 5 == 0 ? nullptr : pick(), false);
                    break;
                case 10:
                    t->DetachChildren();
                    break;
                case 11: {
                    std::vector<Transform*> gone;
                    // The pointers are gathered before the destruction and afterwards only
                    // compared, never followed.
                    CollectSubtree(t, gone);
                    Object::DestroyImmediate(t->gameObject());
                    std::erase_if(live, [&](Transform* x) {
                        return std::find(gone.begin(), gone.end(), x) != gone.end();
                    });
                    break;
                }
                case 12:
                    create(t);
                    break;
                default:
                    t->LookAt({coord(rng), coord(rng), coord(rng)});
                    break;
            }
            // Zero to two reads per step leave some caches filled and others not. The list is
            // tested again because this step may have destroyed the last object.
            for (int reads = static_cast<int>(rng() % 3); reads > 0 && !live.empty(); --reads)
                ExpectMatchesWalk(pick(), step);
        }
        for (Transform* t : live)
            ExpectMatchesWalk(t, -1);
    }
}

// A child's cache must follow a parent edited after the child was read, at any depth.
TEST_F(TransformCacheTest, EditAboveAReadChildReachesIt) {
    auto* a = GameObject::Create("a")->transform();
    auto* b = GameObject::Create("b", a)->transform();
    auto* c = GameObject::Create("c", b)->transform();
    c->SetLocalPosition({0, 0, 1});
    // This read fills c's cache, so the edit of a below has something to make stale.
    EXPECT_EQ(c->position(), Vector3(0, 0, 1));
    ExpectMatchesWalk(c, 0);
    a->SetPosition({5, 0, 0});
    ExpectMatchesWalk(c, 1);
    EXPECT_EQ(c->localToWorldMatrix().MultiplyPoint(Vector3::zero()), Vector3(5, 0, 1));
    b->SetLocalScale({2, 2, 2});
    ExpectMatchesWalk(c, 2);
    EXPECT_EQ(c->lossyScale(), Vector3(2, 2, 2));
    // Leaving the parent while keeping its local values moves it back to the origin's frame.
    c->SetParent(nullptr, false);
    ExpectMatchesWalk(c, 3);
    EXPECT_EQ(c->position(), Vector3(0, 0, 1));
    // Back under the scaled parent, keeping the world pose.
    c->SetParent(b, true);
    ExpectMatchesWalk(c, 4);
    // b is at (5, 0, 0) with scale 2, so keeping this world position takes a local one of (-2.5,
    // 0, 0.5).
    EXPECT_EQ(c->position(), Vector3(0, 0, 1));
}

}  // namespace
}  // namespace kravix
