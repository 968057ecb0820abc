/*
 * Tests the 2D physics world through Body2D handles: boxes are created from a BoxDef2D, time
 * advances in steps of 0.02 s, and positions, velocities, sleep state and contacts are read back.
 * Lengths are in UI units with y pointing up. Contact handlers run as part of stepping the world;
 * the ones here collect bodies for later or destroy them on the spot.
 */
#include <gtest/gtest.h>

#include <limits>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics2d/PhysicsWorld2D.h"

namespace kravix {
namespace {

constexpr float kStep = 0.02f;

// Turns seconds into a whole number of steps. Adding 0.5 before the cast rounds to the nearest, so
// 0.5 / 0.02 gives 25 steps even if the float division lands just under 25.
void Simulate(PhysicsWorld2D& world, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5f); ++i)
        world.Step(kStep);
}

// The machine's floor: its top at y = 0, in UI units.
Body2D Floor(PhysicsWorld2D& world) {
    BoxDef2D floor;
    floor.type = BodyType2D::Static;
    // The position is the box's centre: half of the 100 unit height below zero brings the top to y
    // = 0.
    floor.position = {0, -50};
    floor.size = {2000, 100};
    return world.CreateBox(floor);
}

// Leaves the body type at its default, which the tests rely on to be one that falls. The position
// is the centre, so a 100 unit box resting on the floor reads y = 50.
Body2D Box(PhysicsWorld2D& world, Vector2 at, Vector2 size = {100, 100}) {
    BoxDef2D def;
    def.position = at;
    def.size = size;
    return world.CreateBox(def);
}

TEST(PhysicsWorld2DTest, FallsTheSameInUiUnitsWhateverTheScale) {
    // Box2D caps a body's travel per step at 2 m, so UI speeds need a scale that keeps them
    // to a few metres per second.
    const float scales[] = {50.0f, 100.0f, 250.0f};
    for (const float upm : scales) {
        SCOPED_TRACE(upm);
        WorldSettings2D settings;
        settings.unitsPerMeter = upm;
        settings.gravity = {0, -1000};
        PhysicsWorld2D world(settings);
        // The box is half a metre wide at each scale, which is 25, 50 and 125 units. Its final
        // speed of 500 units per second is 10 m/s at 50 units per metre, or 0.2 m per step, well
        // below Box2D's cap.
        const Body2D box = Box(world, {30, 500}, {0.5f * upm, 0.5f * upm});
        Simulate(world, 0.5f);
        // y = 500 - g t^2 / 2, a little less for the stepping.
        EXPECT_NEAR(world.GetPosition(box).y, 500.0f - 0.5f * 1000.0f * 0.25f, 6.0f);
        EXPECT_NEAR(world.GetPosition(box).x, 30.0f, 1e-3f);
        EXPECT_NEAR(world.GetVelocity(box).y, -500.0f, 1.0f);
        EXPECT_FLOAT_EQ(world.unitsPerMeter(), upm);
    }
}

TEST(PhysicsWorld2DTest, BoxesStackSettleAndFallAsleep) {
    PhysicsWorld2D world;
    Floor(world);
    std::vector<Body2D> boxes;
    for (int i = 0; i < 4; ++i)
        boxes.push_back(Box(world, {0, 100.0f + 160.0f * i}));
    // The boxes start 60 units apart, with centres at 100, 260, 420 and 580. Four seconds must
    // cover the fall, the settling and the wait before sleep.
    Simulate(world, 4.0f);
    for (size_t i = 0; i < boxes.size(); ++i) {
        SCOPED_TRACE(i);
        const Vector2 p = world.GetPosition(boxes[i]);
        // A settled stack has its centres at 50, 150, 250 and 350.
        EXPECT_NEAR(p.y, 50.0f + 100.0f * static_cast<float>(i), 2.0f);
        EXPECT_NEAR(p.x, 0.0f, 1.0f);
        EXPECT_NEAR(world.GetAngle(boxes[i]), 0.0f, 1.0f);
        EXPECT_FALSE(world.IsAwake(boxes[i]));
        // Asleep means still: the velocity is exactly zero.
        EXPECT_EQ(world.GetVelocity(boxes[i]).x, 0.0f);
        EXPECT_EQ(world.GetVelocity(boxes[i]).y, 0.0f);
    }
}

TEST(PhysicsWorld2DTest, ContactsAreReportedOnceWhenTheyBegin) {
    PhysicsWorld2D world;
    const Body2D floor = Floor(world);
    const Body2D box = Box(world, {0, 200});
    std::vector<std::pair<Body2D, Body2D>> begun;
    world.SetContactHandler([&](Body2D a, Body2D b) { begun.emplace_back(a, b); });
    Simulate(world, 0.1f);
    // The box's underside starts 150 units above the floor, so the first five steps end before it
    // lands.
    EXPECT_TRUE(begun.empty());
    Simulate(world, 2.0f);
    // Two seconds take in the landing and many steps of resting contact; a handler called on each
    // touching step would give far more than one entry.
    ASSERT_EQ(begun.size(), 1u);
    // Either order of the two bodies is accepted, so the test does not depend on which one is
    // reported first.
    const bool pair = (begun[0].first == floor && begun[0].second == box) ||
                      (begun[0].first == box && begun[0].second == floor);
    EXPECT_TRUE(pair);
}

// The loot-box rule: a box that starts asleep wakes when something hits it; from then on,
// once its velocity is exactly zero it goes to sleep and is made static.
TEST(PhysicsWorld2DTest, SettledBoxesCanBeFrozenInPlace) {
    PhysicsWorld2D world;
    const Body2D floor = Floor(world);
    BoxDef2D def;
    def.position = {0, 50};
    // The box already rests at floor height, and starting it asleep keeps it out of the active
    // list until something lands on it.
    def.awake = false;
    const Body2D first = world.CreateBox(def);
    EXPECT_FALSE(world.IsAwake(first));
    std::vector<Body2D> active;
    // Only notes which bodies have become active. The freezing is done after Step has returned, so
    // body types do not change while contacts are being reported.
    world.SetContactHandler([&](Body2D a, Body2D b) {
        for (Body2D body : {a, b})
            if (!(body == floor) && world.IsAwake(body)) active.push_back(body);
    });
    // Offset by 20 units, it lands on the first box with 80 units of overlap, enough support to
    // come to rest on top.
    const Body2D second = Box(world, {20, 400});
    std::vector<Body2D> frozen;
    for (int i = 0; i < 250; ++i) {
        world.Step(kStep);
        // The iterator advances only when the body stays in the list. When a body is frozen, erase
        // returns the next element, and a further increment would skip it.
        for (auto it = active.begin(); it != active.end();) {
            const Vector2 v = world.GetVelocity(*it);
            // An exact comparison with zero works because a body that falls asleep has its
            // velocity set to exactly zero; a small threshold could freeze a box that is still
            // creeping.
            if (v.x == 0.0f && v.y == 0.0f) {
                world.SetAwake(*it, false);
                world.SetType(*it, BodyType2D::Static);
                frozen.push_back(*it);
                it = active.erase(it);
            } else {
                ++it;
            }
        }
    }
    ASSERT_FALSE(frozen.empty());
    EXPECT_EQ(world.GetType(second), BodyType2D::Static);
    const Vector2 settled = world.GetPosition(second);
    // The first box's centre is at 50, so one box of 100 units on top of it settles at 150.
    EXPECT_NEAR(settled.y, 150.0f, 2.0f);
    // A frozen box stays put when the next one lands on it.
    const Body2D third = Box(world, {40, 600});
    Simulate(world, 3.0f);
    // Exact equality is intended: a static body is not pushed by contacts, so even a tiny drift
    // would mean the second box was still being simulated.
    EXPECT_EQ(world.GetPosition(second).x, settled.x);
    EXPECT_EQ(world.GetPosition(second).y, settled.y);
    EXPECT_NEAR(world.GetPosition(third).y, 250.0f, 2.0f);
}

TEST(PhysicsWorld2DTest, DestroyedBodiesReadAsGone) {
    PhysicsWorld2D world;
    const Body2D a = Box(world, {0, 0});
    world.Destroy(a);
    EXPECT_FALSE(world.IsValid(a));
    EXPECT_EQ(world.bodyCount(), 0u);
    // The slot is reused; the old handle does not reach the new body.
    const Body2D b = Box(world, {300, 0});
    // Both handles share the index, so IsValid has to tell them apart by something more than the
    // slot number.
    EXPECT_EQ(b.index, a.index);
    EXPECT_TRUE(world.IsValid(b));
    // Calls through the old handle must do nothing. If they reached the slot, the new body would
    // move from x = 300, gain a velocity or be destroyed.
    world.SetVelocity(a, {10, 10});
    world.SetPosition(a, {5, 5});
    world.Destroy(a);
    EXPECT_TRUE(world.IsValid(b));
    EXPECT_EQ(world.GetPosition(a).x, 0.0f);
    EXPECT_NEAR(world.GetPosition(b).x, 300.0f, 1e-3f);
    EXPECT_EQ(world.GetVelocity(b).x, 0.0f);
}

TEST(PhysicsWorld2DTest, ContactHandlerMayDestroyBodies) {
    PhysicsWorld2D world;
    const Body2D floor = Floor(world);
    Box(world, {0, 100});
    Box(world, {300, 100});
    // The two boxes are 100 wide and 300 apart, so each touches only the floor. They fall from the
    // same height, so the second contact can be reported right after the handler has destroyed the
    // first box.
    world.SetContactHandler([&](Body2D a, Body2D b) { world.Destroy(a == floor ? b : a); });
    Simulate(world, 2.0f);
    EXPECT_EQ(world.bodyCount(), 1u);
    EXPECT_TRUE(world.IsValid(floor));
}

TEST(PhysicsWorld2DTest, BadInputIsRefusedWithOneLogLine) {
    PhysicsWorld2D world;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Body2D box = Box(world, {0, 0});
    struct Bad {
        const char* label;
        BoxDef2D def;
    };
    // Each definition has a single bad field and defaults elsewhere, so a refusal can be traced to
    // that field.
    BoxDef2D nanPos, zeroSize, negDensity;
    nanPos.position = {nan, 0};
    zeroSize.size = {0, 10};
    negDensity.density = -1.0f;
    for (const Bad& c : {Bad{"NaN position", nanPos}, Bad{"zero size", zeroSize},
                         Bad{"negative density", negDensity}}) {
        SCOPED_TRACE(c.label);
        // A new capture for each case keeps the count of lines from carrying over to the next one.
        Log::Capture cap;
        EXPECT_FALSE(world.CreateBox(c.def));
        EXPECT_EQ(cap.lines().size(), 1u);
    }
    Log::Capture cap;
    world.SetVelocity(box, {nan, 0});
    world.SetPosition(box, {0, nan});
    world.Step(nan);
    // One line for each of the three refused calls: velocity, position and step.
    EXPECT_EQ(cap.lines().size(), 3u);
    EXPECT_EQ(world.bodyCount(), 1u);
    world.Step(kStep);
    // If a NaN had entered the body or the clock, this ordinary step would spread it into the
    // position.
    EXPECT_TRUE(std::isfinite(world.GetPosition(box).y));
}

}  // namespace
}  // namespace kravix
