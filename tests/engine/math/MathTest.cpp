/*
 * Checks the math types against values worked out by hand: scalar helpers, quaternions, vectors,
 * colours, rectangles, layer masks, boxes and random numbers. Rotations are mostly judged by what
 * they do to a vector or by the angle between them, because different Euler angles can describe
 * the same rotation. Tolerances are used where rounding enters, and exact equality where a result
 * is meant to hit a limit or repeat a sequence. The axes are left-handed with y up, which decides
 * the signs of the expected angles.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/LayerMask.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "engine/math/Rect.h"

namespace kravix {
namespace {

// Compares axis by axis, so the tolerance bounds each component and not the distance between the
// points.
void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(MathfTest, ScalarHelpers) {
    struct Case {
        float got, want;
    };
    float vel = 0.0f;
    // The rows pin down the edges: Lerp clamps t = 1.5 to the end, Round sends ties to the even
    // neighbour, Sign(0) is 1, and a half turn is +180. LerpAngle(350, 10, 0.5) goes 10 of the 20
    // degrees forward and gives 360, not wrapped to 0. SmoothDamp with a time step of 0 must
    // return the start value instead of dividing by zero.
    const Case cases[] = {
        {Mathf::Lerp(0, 10, 1.5f), 10},
        {Mathf::Lerp(0, 10, 0.25f), 2.5f},
        {Mathf::LerpUnclamped(0, 10, 1.5f), 15},
        {Mathf::InverseLerp(2, 4, 3), 0.5f},
        {Mathf::MoveTowards(0, 10, 3), 3},
        {Mathf::MoveTowards(9, 10, 3), 10},
        {Mathf::MoveTowards(0, -10, 3), -3},
        {Mathf::Clamp(5.0f, 0.0f, 1.0f), 1},
        {Mathf::Repeat(370, 360), 10},
        {Mathf::Repeat(-10, 360), 350},
        {Mathf::DeltaAngle(350, 10), 20},
        {Mathf::DeltaAngle(10, 350), -20},
        {Mathf::DeltaAngle(0, 180), 180},
        {Mathf::Round(2.5f), 2},
        {Mathf::Round(3.5f), 4},
        {Mathf::Round(-2.5f), -2},
        {Mathf::Sign(0.0f), 1},
        {Mathf::Sign(-0.1f), -1},
        {Mathf::PingPong(3, 2), 1},
        {Mathf::LerpAngle(350, 10, 0.5f), 360},
        {Mathf::SmoothDamp(0, 10, vel, 0.3f, 0.0f), 0},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_NEAR(cases[i].got, cases[i].want, 1e-5f) << "case " << i;
    EXPECT_EQ(Mathf::RoundToInt(0.5f), 0);
    EXPECT_EQ(Mathf::RoundToInt(1.5f), 2);
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
}

TEST(MathfTest, SmoothDampConvergesWithoutOvershoot) {
    float v = 0.0f, x = 0.0f;
    for (int i = 0; i < 200; ++i) {
        // v carries the speed from one call to the next, so it must outlive the loop body. 200
        // steps of 0.02 make 4 seconds, over 13 times the smoothing time.
        x = Mathf::SmoothDamp(x, 10.0f, v, 0.3f, 0.02f);
        // There is no tolerance: passing the target by the smallest amount fails.
        ASSERT_LE(x, 10.0f);
    }
    EXPECT_NEAR(x, 10.0f, 1e-3f);
}

TEST(QuaternionTest, EulerAppliesZThenXThenY) {
    // Z first, then X, then Y: the same as rotating by each in turn.
    const Quaternion q = Quaternion::Euler(30, 60, 90);
    const Vector3 v{0.3f, -0.2f, 0.9f};
    // Read from the inside out: the factor next to v acts first. Since v has three different
    // components, a wrong order shows.
    const Vector3 byParts = Quaternion::AngleAxis(60, Vector3::up()) *
                            (Quaternion::AngleAxis(30, Vector3::right()) *
                             (Quaternion::AngleAxis(90, Vector3::forward()) * v));
    ExpectNear(q * v, byParts);
    // Left-handed, Y up: yaw 90 turns forward to right; pitch 90 turns forward down.
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
    ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::forward(), Vector3::down());
    ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::right(), Vector3::up());
}

TEST(QuaternionTest, EulerAnglesRoundTrip) {
    // Pitches of 80 and 89 come close to 90, where yaw and roll turn about nearly the same axis
    // and are hard to tell apart.
    const Vector3 cases[] = {{0, 0, 0},    {10, 20, 30},  {80, 200, 5}, {350, 10, 270},
                             {45, 315, 0}, {0, 180, 180}, {89, 30, 0}};
    for (const Vector3& e : cases) {
        const Quaternion q = Quaternion::Euler(e);
        // Rotations are compared, not angles, since the angles may come back as another triple for
        // the same rotation.
        const Quaternion back = Quaternion::Euler(q.eulerAngles());
        EXPECT_LT(Quaternion::Angle(q, back), 0.05f) << e.x << " " << e.y << " " << e.z;
        const Vector3 ea = q.eulerAngles();
        EXPECT_GE(ea.x, 0.0f);
        EXPECT_LT(ea.y, 360.0f);
    }
    ExpectNear(Quaternion::Euler(10, 20, 30).eulerAngles(), {10, 20, 30}, 1e-3f);
}

TEST(QuaternionTest, LookRotationSlerpAndAngles) {
    // {0, 1, 0} is parallel to up and {0, -1, 0.001} almost so; there the cross product with up
    // vanishes or nearly does and gives no good sideways axis.
    const Vector3 dirs[] = {{1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {0, 1, 0}, {0, -1, 0.001f}};
    for (const Vector3& d : dirs) {
        const Quaternion q = Quaternion::LookRotation(d);
        ExpectNear(q * Vector3::forward(), d.normalized());
        // The right axis stays level, meaning the look rotation adds no roll.
        EXPECT_NEAR(Vector3::Dot(q * Vector3::right(), Vector3::up()), 0.0f, 1e-4f);
    }
    const Quaternion a = Quaternion::identity(), b = Quaternion::Euler(0, 90, 0);
    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Slerp(a, b, 0.5f)), 45.0f, 1e-3f);
    // A t of 2 is clamped to 1 and ends at b.
    EXPECT_EQ(Quaternion::Slerp(a, b, 2.0f), b);
    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::RotateTowards(a, b, 10)), 10.0f, 1e-3f);
    ExpectNear(Quaternion::FromToRotation({1, 0, 0}, {0, 0, 1}) * Vector3{1, 0, 0}, {0, 0, 1});
    // Opposite directions have a zero cross product, so the axis of the half turn has to be chosen
    // some other way.
    ExpectNear(Quaternion::FromToRotation({1, 0, 0}, {-1, 0, 0}) * Vector3{1, 0, 0}, {-1, 0, 0});
    ExpectNear(Quaternion::Inverse(b) * (b * Vector3{1, 2, 3}), {1, 2, 3});
}

TEST(VectorTest, VectorHelpers) {
    EXPECT_FLOAT_EQ(Vector3::Angle({1, 0, 0}, {0, 0, 1}), 90.0f);
    EXPECT_FLOAT_EQ(Vector3::SignedAngle({0, 0, 1}, {1, 0, 0}, Vector3::up()), 90.0f);
    ExpectNear(Vector3::Cross(Vector3::up(), Vector3::forward()), Vector3::right());
    ExpectNear(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 4), {4, 0, 0});
    ExpectNear(Vector3::ProjectOnPlane({1, 1, 0}, Vector3::up()), {1, 0, 0});
    // The length is 5, so scaling to 1 gives 3/5 and 4/5.
    ExpectNear(Vector3::ClampMagnitude({3, 4, 0}, 1), {0.6f, 0.8f, 0});
    // A vector this short has no usable direction and becomes zero instead of a unit vector.
    EXPECT_EQ(Vector3(0, 0, 1e-7f).normalized(), Vector3::zero());
    EXPECT_FLOAT_EQ(Vector2::SignedAngle({1, 0}, {0, 1}), 90.0f);
}

TEST(ColorRectMaskTest, Conversions) {
    const Color32 c(Color(1.0f, 0.5f, 0.0f, 0.25f));
    // Channels round to the nearest step: 0.5 * 255 = 127.5 gives 128, and 0.25 * 255 = 63.75
    // gives 64.
    EXPECT_EQ(c, Color32(255, 128, 0, 64));
    EXPECT_EQ(Color(Color32(255, 0, 0, 255)), Color::red());
    EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 0.5f), Color(0.5f, 0.5f, 0.5f, 1));
    const Rect r(10, 20, 100, 50);
    EXPECT_TRUE(r.Contains({10, 20}));
    // The lower edge belongs to the rectangle but the upper one, x = 10 + 100, does not.
    EXPECT_FALSE(r.Contains({110, 20}));
    EXPECT_EQ(r.center(), Vector2(60, 45));
    const LayerMask m = LayerMask::Of({0, 8, 31});
    EXPECT_TRUE(m.Contains(8));
    EXPECT_TRUE(m.Contains(31));
    EXPECT_FALSE(m.Contains(9));
    // 32 is past the last bit, and the answer must be no; a plain 32-bit shift by 32 would be
    // undefined.
    EXPECT_FALSE(m.Contains(32));
    EXPECT_FALSE((~m).Contains(0));
}

TEST(BoundsTest, BoxArithmetic) {
    // The second argument is the full size, so the box reaches 1 from its centre on each axis.
    Bounds b(Vector3{0, 1, 0}, Vector3{2, 2, 2});
    EXPECT_EQ(b.min(), Vector3(-1, 0, -1));
    EXPECT_TRUE(b.Contains({1, 2, 1}));
    EXPECT_FALSE(b.Contains({1.01f, 1, 0}));
    b.Encapsulate({3, 1, 0});
    EXPECT_EQ(b.max(), Vector3(3, 2, 1));
    // This box starts at x = 3.5 - 0.5 = 3, just where b ends: touching counts as intersecting.
    EXPECT_TRUE(b.Intersects(Bounds(Vector3{3.5f, 1, 0}, Vector3{1, 1, 1})));
    EXPECT_FALSE(b.Intersects(Bounds(Vector3{5, 1, 0}, Vector3{1, 1, 1})));
    // A quarter turn about y swaps the x and z extents.
    const Bounds r =
        Bounds(Vector3{}, Vector3{4, 2, 2})
            .Transformed(Matrix4x4::TRS({1, 0, 0}, Quaternion::Euler(0, 90, 0), Vector3::one()));
    // Extents are half sizes: {2, 1, 1} before the turn, {1, 1, 2} after it.
    EXPECT_NEAR(r.extents.x, 1.0f, 1e-5f);
    EXPECT_NEAR(r.extents.z, 2.0f, 1e-5f);
    EXPECT_NEAR(r.center.x, 1.0f, 1e-5f);
}

TEST(RandomTest, RangesAndSeeds) {
    RandomSource a(42), b(42), c(43);
    bool differs = false;
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const float fa = a.Range(-1.0f, 1.0f);
        EXPECT_EQ(fa, b.Range(-1.0f, 1.0f));
        EXPECT_GE(fa, -1.0f);
        EXPECT_LE(fa, 1.0f);
        differs |= fa != c.Range(-1.0f, 1.0f);
        const int n = a.Range(0, 4);
        // The result is dropped, but b must draw as often as a, or the two sequences would part at
        // the next comparison.
        b.Range(0, 4);
        seen.insert(n);
    }
    EXPECT_TRUE(differs);
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));  // exclusive top, every value reached
    // With an exclusive top this range is empty, and the lower bound is returned.
    EXPECT_EQ(a.Range(5, 5), 5);
    EXPECT_EQ(a.Range(2.0f, 2.0f), 2.0f);
}

}  // namespace
}  // namespace kravix
