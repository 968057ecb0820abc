// The bot's decisions on a small graph: it waits a human moment before it aims, turns onto the
// target with an error that shrinks while it tracks, fires only once on target, draws the pistol
// when the main weapon runs dry in a fight and reloads once it is quiet, walks its way, and
// goes where the bomb calls it and holds the plant button.
#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "game/bots/BotBrain.h"
#include "game/bots/BotSkill.h"
#include "game/match/maps/NavGraph.h"

namespace kravix {
namespace {

// Thirty steps a second, so the loops of 90 frames below stand for three seconds.
constexpr float kDt = 1.0f / 30.0f;

// Five nodes 5 m apart along z, from 0 to 20, each linked to its neighbours in both directions.
// The ends have one link, and the two spawns are the ends.
NavGraph Line() {
    NavGraph g;
    for (int i = 0; i < 5; ++i) {
        NavNode n;
        n.position = {0.0f, 0.0f, 5.0f * static_cast<float>(i)};
        if (i > 0) n.links.push_back({i - 1, NavLinkKind::walk});
        if (i < 4) n.links.push_back({i + 1, NavLinkKind::walk});
        g.nodes.push_back(n);
    }
    g.spawn1 = {0};
    g.spawn2 = {4};
    return g;
}

// The common starting point: at node 0 with the eye 1.6 m up, looking along the line, with 30
// rounds loaded and no enemy. Tests change only the fields they are about.
BotSenses Standing() {
    BotSenses s;
    s.dt = kDt;
    s.feet = {0, 0, 0};
    s.view = {0, 1.6f, 0};
    s.forward = {0, 0, 1};
    s.fighting = true;
    s.ammo = 30;
    s.carrying = 90;
    return s;
}

// Yaw in degrees, 0 along +z and growing towards +x, hence x before z in atan2. From the origin to
// (8, 10) it is about 38.7.
float YawTo(const Vector3& from, const Vector3& to) {
    return std::atan2(to.x - from.x, to.z - from.z) * 57.29578f;
}

// The view turned as the brain asks, as the camera would.
void TurnView(BotSenses& s, const BotControls& c) {
    // Recovers the angles from the direction, adds the requested degrees and builds the direction
    // again. The asin needs a unit vector, and the result is one too, so it can be called frame
    // after frame.
    const float yaw = std::atan2(s.forward.x, s.forward.z) + c.turnYaw * 0.01745329f;
    const float pitch = std::asin(s.forward.y) + c.turnPitch * 0.01745329f;
    s.forward = {std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch)};
}

TEST(BotBrain, WaitsItsReactionTimeThenTurnsOntoTheTargetAndFiresOnlyOnTarget) {
    const NavGraph g = Line();
    const BotSkills skills = *BotSkills::Load();
    // The weakest and the best level, each held to the limits from its own skill values.
    for (int level : {1, 5}) {
        SCOPED_TRACE(level);
        const BotSkill& skill = skills.Level(level);
        BotBrain brain(skill, &g, 3);
        BotSenses s = Standing();
        // About 38.7 degrees to the right and a little below the eye, so the bot cannot be on
        // target without turning.
        const Vector3 enemy{8.0f, 1.25f, 10.0f};
        s.enemies = {{7, enemy, Vector3::zero()}};
        float firstFire = -1.0f;
        float firstTurn = -1.0f;
        for (int f = 0; f < 90; ++f) {
            const BotControls c = brain.Think(s);
            const float t = static_cast<float>(f) * kDt;
            // Measured before this frame's turn is applied, so it is the error at the moment the
            // brain decides whether to fire.
            const float off =
                std::abs(YawTo(s.view, enemy) - std::atan2(s.forward.x, s.forward.z) * 57.29578f);
            // The enemy is on the right, so only a turn that way of more than half a degree counts
            // as aiming.
            if (c.turnYaw > 0.5f && firstTurn < 0.0f && std::abs(c.turnYaw) > 0.0f) firstTurn = t;
            if (c.fire) {
                if (firstFire < 0.0f) firstFire = t;
                // The view may be off by the firing cone plus the largest aiming error, with one
                // degree to spare.
                EXPECT_LT(off, skill.fireCone + skill.spreadStart + 1.0f) << "fires on target";
            }
            // Closes the loop: the brain sees the result of its own turn in the next frame.
            TurnView(s, c);
        }
        EXPECT_TRUE(brain.inFight());
        EXPECT_EQ(brain.target(), 7);
        ASSERT_GE(firstTurn, 0.0f);
        // Times are whole multiples of the step, so half a step absorbs the rounding.
        EXPECT_GE(firstTurn + kDt * 0.5f, skill.reaction) << "no aimed turn before it reacts";
        ASSERT_GE(firstFire, 0.0f) << "it fires once on target";
        EXPECT_GT(firstFire, skill.reaction);
        const float off =
            std::abs(YawTo(s.view, enemy) - std::atan2(s.forward.x, s.forward.z) * 57.29578f);
        EXPECT_LT(off, skill.spreadStart + 1.0f) << "the view ends on the target";
    }
}

TEST(BotBrain, TheBestReactsSoonerAndFiresFirst) {
    const NavGraph g = Line();
    const BotSkills skills = *BotSkills::Load();
    float first[2] = {-1.0f, -1.0f};
    for (int i = 0; i < 2; ++i) {
        // Both bots get the same seed and the same enemy, so only the level differs. Index 0 is
        // the weakest and 1 the best.
        BotBrain brain(skills.Level(i == 0 ? 1 : 5), &g, 9);
        BotSenses s = Standing();
        s.enemies = {{2, {-6.0f, 1.25f, 12.0f}, Vector3::zero()}};
        // Stops at the first shot and allows at most four seconds; a bot that never fires leaves
        // -1, which the asserts below catch.
        for (int f = 0; f < 120 && first[i] < 0.0f; ++f) {
            const BotControls c = brain.Think(s);
            if (c.fire) first[i] = static_cast<float>(f) * kDt;
            TurnView(s, c);
        }
    }
    ASSERT_GE(first[0], 0.0f);
    ASSERT_GE(first[1], 0.0f);
    EXPECT_LT(first[1], first[0]);
}

TEST(BotBrain, LeadsAMovingTarget) {
    const NavGraph g = Line();
    BotSkill skill;
    skill.lead = 1.0f;
    // No aiming error, so a turn to the side can only come from the lead.
    skill.spreadStart = skill.spreadEnd = 0.0f;
    BotBrain brain(skill, &g, 1);
    BotSenses s = Standing();
    const Vector3 at{0.0f, 1.6f, 10.0f};
    // The enemy has a velocity but its position is never moved: it stays straight ahead, so a view
    // that ends up to the right follows from the velocity alone.
    s.enemies = {{3, at, {5.0f, 0.0f, 0.0f}}};
    for (int f = 0; f < 60; ++f)
        TurnView(s, brain.Think(s));
    EXPECT_GT(s.forward.x, 0.05f) << "aims ahead of a target running to the right";
}

// The spread of its shots, as the crosshair shows it, against the target's width: the best
// bot holds its fire and stands still until a wide spread has settled; the weakest sprays.
TEST(BotBrain, TheBestWaitsForItsSpreadToSettleStandingStillAndTheWeakestSprays) {
    const NavGraph g = Line();
    const BotSkills skills = *BotSkills::Load();
    struct Case {
        int level;
        bool firesWide;
    };
    for (const Case k : {Case{5, false}, Case{1, true}}) {
        SCOPED_TRACE(k.level);
        BotBrain brain(skills.Level(k.level), &g, 4);
        BotSenses s = Standing();
        s.enemies = {{6, {0.0f, 1.6f, 20.0f}, Vector3::zero()}};
        // 8 degrees open: many times the body's half width (under 1 degree) at 20 m.
        s.spread = 8.0f;
        // Kept for all 90 frames, so one shot at any time while the spread is wide counts as
        // spraying.
        bool firedWide = false;
        bool stood = false;
        for (int f = 0; f < 90; ++f) {
            const BotControls c = brain.Think(s);
            firedWide = firedWide || c.fire;
            // The first two seconds are left out, so that the bot has time to react and come to a
            // stop.
            if (f > 60 && c.move.sqrMagnitude() < 1e-6f) stood = true;
            TurnView(s, c);
        }
        EXPECT_EQ(firedWide, k.firesWide);
        // The rest concerns only the bot that held its fire.
        if (k.firesWide) continue;
        EXPECT_TRUE(stood) << "stands for the spread to settle";
        // The same brain goes on with its state from the wide phase, and now has one second to
        // fire.
        s.spread = 0.4f;
        bool fired = false;
        for (int f = 0; f < 30 && !fired; ++f)
            fired = brain.Think(s).fire;
        EXPECT_TRUE(fired) << "fires once the spread has settled";
    }
}

// Hit by an enemy out of sight, it turns where the HUD's damage arrow points after its
// reaction time, not before.
TEST(BotBrain, TurnsWhereTheDamageArrowPointsAfterItsReaction) {
    const NavGraph g = Line();
    const BotSkills skills = *BotSkills::Load();
    const BotSkill& skill = skills.Level(3);
    BotBrain brain(skill, &g, 8);
    BotSenses s = Standing();
    s.hurt = true;
    // Points straight behind the bot, and no enemy is listed, so the hit direction is its only
    // reason to turn.
    s.hitFrom = {0.0f, 0.0f, -1.0f};
    float turned = -1.0f;
    for (int f = 0; f < 90; ++f) {
        const BotControls c = brain.Think(s);
        // Only a turn of more than 5 degrees in one frame counts, so small movements of the view
        // are not taken for the reaction.
        if (turned < 0.0f && std::abs(c.turnYaw) > 5.0f) turned = static_cast<float>(f) * kDt;
        TurnView(s, c);
    }
    ASSERT_GE(turned, 0.0f) << "it turns round";
    EXPECT_GE(turned + kDt * 0.5f, skill.reaction);
    // Below -0.9 means within about 26 degrees of straight behind.
    EXPECT_LT(s.forward.z, -0.9f) << "it faces where the hit came from";
}

TEST(BotBrain, DrawsThePistolWhenDryInAFightAndGoesBackAndReloadsOnceQuiet) {
    const NavGraph g = Line();
    const BotSkills skills = *BotSkills::Load();
    BotBrain brain(skills.Level(3), &g, 5);
    BotSenses s = Standing();
    s.enemies = {{4, {0.0f, 1.25f, 10.0f}, Vector3::zero()}};
    // A second with a loaded weapon, so the bot is already in the fight when the magazine runs
    // dry.
    for (int f = 0; f < 30; ++f)
        brain.Think(s);
    s.ammo = 0;
    BotControls c = brain.Think(s);
    EXPECT_EQ(c.slot, 1) << "the pistol, not a reload under fire";
    EXPECT_FALSE(c.reload);
    // The brain only asks for a weapon; the test plays the game's part and reports the switch,
    // slot 0 being the main weapon and 1 the pistol.
    s.slot = 1;
    s.ammo = 12;
    s.enemies.clear();
    bool back = false;
    // Up to five seconds, because the bot need not treat the fight as over the moment the enemy is
    // gone.
    for (int f = 0; f < 150 && !back; ++f)
        back = brain.Think(s).slot == 0;
    EXPECT_TRUE(back) << "the main weapon again once quiet";
    // The switch back is reported with an empty magazine and nobody in view, so this time a reload
    // is the right answer.
    s.slot = 0;
    s.ammo = 0;
    bool reloaded = false;
    for (int f = 0; f < 60 && !reloaded; ++f)
        reloaded = brain.Think(s).reload;
    EXPECT_TRUE(reloaded);
}

TEST(BotBrain, ReloadsAHalfEmptyMagazineOnlyWhenQuiet) {
    const NavGraph g = Line();
    const BotSkills skills = *BotSkills::Load();
    BotBrain brain(skills.Level(3), &g, 5);
    BotSenses s = Standing();
    s.enemies = {{4, {0.0f, 1.25f, 10.0f}, Vector3::zero()}};
    // Lets the brain see the enemy once with a full magazine before the rounds drop.
    brain.Think(s);
    s.ammo = 10;
    // No frame of this second may ask for a reload, although only 10 of the 30 rounds are left.
    for (int f = 0; f < 30; ++f)
        EXPECT_FALSE(brain.Think(s).reload) << "not with an enemy in view";
    s.enemies.clear();
    bool reloaded = false;
    for (int f = 0; f < 120 && !reloaded; ++f)
        reloaded = brain.Think(s).reload;
    EXPECT_TRUE(reloaded);
}

TEST(BotBrain, WalksTheGraphTowardsItsGoalAndStandsStillWithoutOne) {
    const NavGraph g = Line();
    const BotSkills skills = *BotSkills::Load();
    BotBrain brain(skills.Level(3), &g, 2);
    BotSenses s = Standing();
    s.feet = {0.3f, 0.0f, 5.2f};
    // The eye is 3 m behind the feet, so steering measured from the eye instead of the feet would
    // give a wrong direction.
    s.view = s.feet + Vector3(0, 1.6f, -3.0f);
    BotControls c = brain.Think(s);
    ASSERT_FALSE(brain.path().empty());
    const Vector3 next = g.nodes[static_cast<size_t>(brain.path().front())].position;
    const Vector3 way = Vector3(next.x - s.feet.x, 0.0f, next.z - s.feet.z);
    // With the next node this close, the bot may count it as reached and head for the one after,
    // so the direction is not checked.
    if (way.magnitude() > 0.7f) {
        // The stick points the way in the view's frame (x right, y ahead).
        EXPECT_GT(c.move.magnitude(), 0.5f);
        // The view looks along +z, so the stick's x and y can be compared directly with the
        // world's x and z.
        const Vector3 wanted = way.normalized();
        EXPECT_NEAR(c.move.x, wanted.x, 0.05f);
        EXPECT_NEAR(c.move.y, wanted.z, 0.05f);
    }
    // With no graph there is no path to follow, and the stick must stay at zero.
    BotBrain lost(skills.Level(3), nullptr, 2);
    c = lost.Think(s);
    EXPECT_FLOAT_EQ(c.move.magnitude(), 0.0f);
}

TEST(BotBrain, GoesWhereTheBombCallsIt) {
    NavGraph g = Line();
    // Both sites are the same node, so the carrier's goal does not depend on which one it picks.
    g.plant1 = 4;
    g.plant2 = 4;
    // Its own wanderings lead elsewhere: to the spawn at the start of the line.
    g.spawn2 = {0};
    const BotSkills skills = *BotSkills::Load();
    struct Case {
        const char* what;
        bool attacker, carrying, shown, planted;
        Vector3 bomb;
        int32_t goal;
    };
    // The goal is the node nearest the bomb: 10.5 is next to node 2 at 10, and 14 is nearer to
    // node 3 at 15 than to node 2.
    const Case cases[] = {
        {"the carrier to the site", true, true, false, false, {}, 4},
        {"an attacker to the loose bomb", true, false, true, false, {0.5f, 0.0f, 10.5f}, 2},
        {"a defender to the planted bomb", false, false, true, true, {0.0f, 0.0f, 14.0f}, 3},
    };
    for (const Case& k : cases) {
        // Several seeds, so that a goal reached by a lucky random choice does not pass.
        for (uint32_t seed : {5u, 6u, 7u}) {
            SCOPED_TRACE(k.what);
            BotBrain brain(skills.Level(3), &g, seed);
            BotSenses s = Standing();
            s.bomb = {true, k.attacker, k.shown, k.planted, k.carrying, k.bomb, false, false};
            for (int f = 0; f < 3; ++f)
                brain.Think(s);
            ASSERT_FALSE(brain.path().empty());
            EXPECT_EQ(brain.path().back(), k.goal);
        }
    }
}

TEST(BotBrain, HoldsThePlantButtonToTheEndButPressesItOnlyWithNoEnemyInSight) {
    NavGraph g = Line();
    const BotSkills skills = *BotSkills::Load();
    BotBrain brain(skills.Level(3), &g, 5);
    BotSenses s = Standing();
    // An attacker that carries the bomb and is offered the button, but has not begun to hold it.
    s.bomb = {true, true, false, false, true, {}, true, false};
    BotControls c = brain.Think(s);
    EXPECT_TRUE(c.plant);
    EXPECT_FALSE(c.fire);
    EXPECT_EQ(c.move.sqrMagnitude(), 0.0f) << "stands still on it";
    s.enemies = {{7, {0.0f, 1.25f, 10.0f}, Vector3::zero()}};
    EXPECT_FALSE(brain.Think(s).plant) << "an enemy in sight comes first";
    // The enemy is still in view; only the hold has changed, so this separates starting a plant
    // from continuing one.
    s.bomb.holding = true;
    EXPECT_TRUE(brain.Think(s).plant) << "a plant under way is held";
    s.bomb.button = false;
    EXPECT_FALSE(brain.Think(s).plant) << "no button, nothing to hold";
}

TEST(BotSkills, ReadsFiveLevelsAndRefusesOtherCountsAndBadValues) {
    const auto good = BotSkills::Load();
    ASSERT_TRUE(good);
    EXPECT_LT(good->Level(5).reaction, good->Level(1).reaction);
    EXPECT_LT(good->Level(5).spreadEnd, good->Level(1).spreadEnd);
    // Addresses are compared, not values: a level outside 1 to 5 must return the very entry at the
    // nearer end.
    EXPECT_EQ(&good->Level(0), &good->Level(1)) << "levels are clamped";
    EXPECT_EQ(&good->Level(9), &good->Level(5));
    struct Case {
        const char* text;
        const char* problem;
    };
    // Each text is valid JSON with the wrong shape, and the error has to contain the given word,
    // so that a failure for another reason does not pass.
    const Case bad[] = {
        {R"({"levels": []})", "five"},
        {R"({})", "levels"},
        {R"({"levels": [1,2,3,4,5]})", "object"},
    };
    for (const Case& c : bad) {
        std::string error;
        EXPECT_FALSE(BotSkills::Parse(DataJson::parse(c.text), "skills", error)) << c.text;
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
    }
    DataJson doc = DataJson::parse(R"({"levels": []})");
    // Five identical, complete levels; the list of key and value pairs becomes one JSON object per
    // level.
    for (int i = 0; i < 5; ++i)
        doc["levels"].push_back({{"reaction", 0.3},
                                 {"spreadStart", 3},
                                 {"spreadEnd", 1},
                                 {"settle", 1},
                                 {"turnTime", 0.2},
                                 {"lead", 0.5},
                                 {"fireCone", 2},
                                 {"strafe", 0.5},
                                 {"crouch", 0.2},
                                 {"sight", 50},
                                 {"fov", 80},
                                 {"aimRange", 10},
                                 {"burst", 0.5},
                                 {"spreadLimit", 3}});
    std::string error;
    EXPECT_TRUE(BotSkills::Parse(doc, "skills", error)) << error;
    // Only one value in the third level is changed from the document just accepted, so the refusal
    // must come from it, and the message has to name its key.
    doc["levels"][2]["reaction"] = -1;
    EXPECT_FALSE(BotSkills::Parse(doc, "skills", error));
    EXPECT_NE(error.find("reaction"), std::string::npos) << error;
}

}  // namespace
}  // namespace kravix
