// The bots' tool decisions on a small graph: the throw's arc lands where it is aimed and the
// view that makes the controller throw along it, the mine's spot on the enemy's way, a medic that
// walks to a hurt team mate and holds the kit on him only while its target bar is up, a revive
// pressed only on a full charge, and a grenade cooked and thrown at two enemies together but not
// at one alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/bots/BotBrain.h"
#include "game/bots/BotSkill.h"
#include "game/bots/BotTools.h"
#include "game/character/weapons/RuntimeWeapon.h"
#include "game/character/weapons/Weapon.h"
#include "game/match/maps/NavGraph.h"

namespace kravix {
namespace {

constexpr float kDt = 1.0f / 30.0f;
constexpr float kG = 9.81f;
constexpr float kSpeed = 20.0f;
// Firearm kinds in the main and secondary slots.
constexpr int32_t kRifle = 1;
constexpr int32_t kHandgun = 5;

// Height of the flight from `from` along `dir` at `speed` once it has come `x` metres ahead.
float HeightAt(const Vector3& from, const Vector3& dir, float speed, float x) {
    const float ahead = speed * std::sqrt(dir.x * dir.x + dir.z * dir.z);
    const float t = x / ahead;
    return from.y + speed * dir.y * t - 0.5f * kG * t * t;
}

TEST(BotTools, TheThrowLandsWhereItIsAimedOrGoesAtFortyFiveDegreesOutOfReach) {
    struct Case {
        Vector3 from, to;
    };
    const Case cases[] = {
        {{0, 1.4f, 0}, {0, 0, 8}},
        {{0, 1.4f, 0}, {12, 0, 12}},
        {{2, 1.4f, -3}, {-10, 2.5f, 20}},
        {{0, 5.0f, 0}, {25, 0, 0}},
    };
    for (const Case& k : cases) {
        const Vector3 d = ThrowDirection(k.from, k.to, kSpeed, kG);
        EXPECT_NEAR(d.magnitude(), 1.0f, 1e-4f);
        const Vector3 flat = Vector3(k.to.x - k.from.x, 0, k.to.z - k.from.z);
        const Vector3 flatDir = Vector3(d.x, 0, d.z).normalized();
        EXPECT_NEAR(Vector3::Dot(flatDir, flat.normalized()), 1.0f, 1e-4f) << "straight at it";
        EXPECT_NEAR(HeightAt(k.from, d, kSpeed, flat.magnitude()), k.to.y, 0.05f);
        EXPECT_LT(d.y, 0.7072f) << "the lower arc";
    }
    const Vector3 far = ThrowDirection({0, 1.4f, 0}, {0, 0, 80}, kSpeed, kG);
    EXPECT_NEAR(far.y, std::sqrt(0.5f), 1e-4f);
}

TEST(BotTools, TheViewPutsTheAimPointOnTheThrowsLine) {
    const Vector3 eye{0, 1.7f, -3};
    const Vector3 hand{0.3f, 1.4f, 0.4f};
    for (const Vector3& dir : {Vector3(0, 0.2f, 1).normalized(), Vector3(1, 0.5f, 1).normalized(),
                               Vector3(-0.3f, -0.1f, 1).normalized()}) {
        const Vector3 view = ViewForThrow(eye, hand, dir, 10.0f);
        const Vector3 aimPoint = eye + view * 10.0f;
        // The controller throws from the hand towards the aim point: along `dir`.
        EXPECT_NEAR(Vector3::Dot((aimPoint - hand).normalized(), dir), 1.0f, 1e-4f);
    }
}

// Enemy spawn 0 to goal 6 along a corridor; nodes 1-2 and 4-5 stand in open ground (each with
// a side waypoint), node 3 is the narrow pass.
NavGraph Corridor() {
    NavGraph g;
    auto add = [&](const Vector3& p) {
        NavNode n;
        n.position = p;
        g.nodes.push_back(n);
        return static_cast<int32_t>(g.nodes.size() - 1);
    };
    auto link = [&](int32_t a, int32_t b) {
        g.nodes[static_cast<size_t>(a)].links.push_back({b, NavLinkKind::walk});
        g.nodes[static_cast<size_t>(b)].links.push_back({a, NavLinkKind::walk});
    };
    for (int i = 0; i < 7; ++i)
        add({0, 0, 5.0f * static_cast<float>(i)});
    for (int i = 0; i < 6; ++i)
        link(i, i + 1);
    for (int i : {1, 2, 4, 5}) {
        const int32_t side = add({3, 0, 5.0f * static_cast<float>(i)});
        link(i, side);
        link(side, i == 2 || i == 5 ? i - 1 : i + 1);
    }
    g.spawn1 = {6};
    g.spawn2 = {0};
    return g;
}

TEST(BotTools, TheMineGoesOnTheNarrowPassOfTheEnemysWay) {
    const NavGraph g = Corridor();
    std::vector<int32_t> path;
    NavSearch search;
    EXPECT_EQ(MineWaypoint(g, 0, 6, 0.3f, 0.7f, path, search), 3);
    EXPECT_EQ(MineWaypoint(g, 0, 1, 0.3f, 0.7f, path, search), -1) << "no way worth mining";
    NavGraph apart = g;
    apart.nodes.push_back(NavNode{});
    EXPECT_EQ(MineWaypoint(apart, 0, static_cast<int32_t>(apart.nodes.size() - 1), 0.3f, 0.7f, path,
                           search),
              -1)
        << "no way at all";
}

BotSenses Medic() {
    BotSenses s;
    s.dt = kDt;
    s.feet = {0, 0, 0};
    s.view = {0, 1.6f, -3.0f};
    s.forward = {0, 0, 1};
    s.fighting = true;
    s.ammo = 30;
    s.carrying = 90;
    s.tools.kind = {kRifle, kHandgun, kMedKit, kReviveTool, -1, kGrenade};
    s.tools.charge = {30, 12, 100, 100, 0, 1};
    s.tools.button = {true, true, true, true, false, true};
    s.tools.inHand = kRifle;
    return s;
}

TEST(BotTools, AMedicWalksToAHurtTeamMateAndHoldsTheKitOnHimWhileItsBarIsUp) {
    const NavGraph g = Corridor();
    const BotSkills skills = *BotSkills::Load();
    BotBrain brain(skills.Level(3), &g, 3);
    BotSenses s = Medic();
    BotMate mate;
    mate.netID = 2;
    mate.feet = {0, 0, 10};
    mate.health = 60;
    mate.armour = 100;
    mate.seen = true;
    s.tools.mates = {mate};
    float ahead = 0.0f;
    BotControls c;
    for (int f = 0; f < 5; ++f) {
        c = brain.Think(s);
        ahead = std::max(ahead, c.move.y);
        EXPECT_FALSE(c.fire);
    }
    EXPECT_GT(ahead, 0.5f) << "walks to him";

    // Beside him, the kit not yet in hand: it picks it.
    s.feet = {0, 0, 8.5f};
    s.view = {0, 1.6f, 7.0f};
    c = brain.Think(s);
    EXPECT_EQ(c.slot, kSlotDop1);
    EXPECT_FALSE(c.fire);
    s.tools.inHand = kMedKit;
    s.slot = kSlotDop1;
    c = brain.Think(s);
    EXPECT_FALSE(c.fire) << "no target bar, no press";
    s.tools.onMate = true;
    c = brain.Think(s);
    EXPECT_TRUE(c.fire);
    EXPECT_EQ(c.move.sqrMagnitude(), 0.0f) << "stands to heal";

    // Healed up: back to the rifle.
    s.tools.mates[0].health = 125;
    c = brain.Think(s);
    EXPECT_FALSE(c.fire);
    EXPECT_EQ(c.slot, kSlotMain);
}

TEST(BotTools, ADownedTeamMateIsRevivedOnlyOnAFullCharge) {
    const NavGraph g = Corridor();
    const BotSkills skills = *BotSkills::Load();
    for (int32_t charge : {100, 99}) {
        SCOPED_TRACE(charge);
        BotBrain brain(skills.Level(3), &g, 4);
        BotSenses s = Medic();
        s.tools.charge[kSlotDop1] = s.tools.charge[kSlotDop2] = charge;
        BotMate mate;
        mate.netID = 2;
        mate.feet = {0, 0.2f, 2.0f};
        mate.down = true;
        s.tools.mates = {mate};
        s.view = {0, 1.6f, -0.5f};
        s.tools.inHand = kReviveTool;
        s.slot = kSlotDop2;
        s.tools.onMate = true;
        BotControls c = brain.Think(s);
        EXPECT_EQ(c.fire, charge == 100);
        // Its presses come one at a time, as a thumb taps.
        c = brain.Think(s);
        EXPECT_FALSE(c.fire);
    }
}

TEST(BotTools, AGrenadeIsCookedAndThrownAtTwoEnemiesTogetherButNotAtOneAlone) {
    const NavGraph g = Corridor();
    const BotSkills skills = *BotSkills::Load();
    const BotSkill& skill = skills.Level(5);
    for (bool pair : {true, false}) {
        SCOPED_TRACE(pair);
        BotBrain brain(skill, &g, 9);
        BotSenses s = Medic();
        s.view = {0, 1.6f, 0};
        s.tools.hand = {0.3f, 1.4f, 0.3f};
        s.enemies = {{7, {0.5f, 1.25f, 15.0f}, Vector3::zero()}};
        if (pair) s.enemies.push_back({8, {-1.5f, 1.25f, 15.5f}, Vector3::zero()});
        bool picked = false;
        bool pressed = false;
        bool released = false;
        float held = 0.0f;
        for (int f = 0; f < 200 && !released; ++f) {
            BotControls c = brain.Think(s);
            if (c.slot == kSlotGrenade) {
                picked = true;
                s.tools.inHand = kGrenade;
            }
            // The view turns as asked, as the camera would.
            const float yaw = std::atan2(s.forward.x, s.forward.z) + c.turnYaw * 0.01745329f;
            const float pitch = std::asin(s.forward.y) + c.turnPitch * 0.01745329f;
            s.forward = {std::sin(yaw) * std::cos(pitch), std::sin(pitch),
                         std::cos(yaw) * std::cos(pitch)};
            if (s.tools.inHand == kGrenade && c.fire) {
                pressed = true;
                held += kDt;
            } else if (pressed) {
                released = true;
            }
        }
        EXPECT_EQ(picked, pair);
        EXPECT_EQ(released, pair);
        if (pair) {
            // Cooked to burst as it arrives: most of the fuse, never all of it.
            EXPECT_GT(held, 2.5f);
            EXPECT_LT(held, 3.6f);
        }
    }
}

}  // namespace
}  // namespace kravix
