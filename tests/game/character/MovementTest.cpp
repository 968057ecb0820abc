// The local soldier's movement step on a real capsule controller: speeds, the jump, falls and
// fall damage, turning.
#include <cmath>

#include "tests/game/character/SoldierFixture.h"

namespace kravix {
namespace {

// The tests share one pattern: create a soldier, let Drive and Settle bring it to rest on the
// ground, write inputs and state flags directly, step the engine and read the result. Skipping
// Settle would mix the first landing into the measured step.
class MovementTest : public SoldierTest {};

TEST_F(MovementTest, FallDamageStartsAtTenMetresPerSecondOnTouchDown) {
    struct Case {
        float speed;
        bool inLobby;
        bool trainingGround;
        size_t calls;
    };
    // The limit is inclusive: 10 m/s costs 30 points at three per m/s, and 9.9 costs nothing. At
    // 14 the damage is 42, but the last two rows show that the lobby and the training ground
    // suppress the call altogether.
    const Case cases[] = {
        {-10.0f, false, false, 1}, {-9.9f, false, false, 0}, {-14.0f, false, false, 1},
        {-14.0f, true, false, 0},  {-14.0f, false, true, 0},
    };
    for (const Case& c : cases) {
        calls = {};
        match()->inLobby = c.inLobby;
        // Written before the soldier is created, so that a pass does not inherit the mode left by
        // the one before it.
        room->inSingleMode = false;
        StatesManager* st = Soldier({.netId = 7, .trainingGround = c.trainingGround});
        Drive(st);
        Settle(st);
        // The last frame of a fall: the soldier touches down at this speed.
        st->states.startJump = true;
        // Writing the speed gives an exact value that a real drop could not guarantee. The damage
        // check expects three times this very number, so the step must judge the speed as it
        // stands, before any gravity of its own frame.
        st->inp.playerVelocity.y = c.speed;
        Engine::Step(kFrame);
        ASSERT_EQ(calls.damage.size(), c.calls) << c.speed;
        if (c.calls) {
            const MatchLog::Damage& d = calls.damage[0];
            EXPECT_FLOAT_EQ(d.d, std::fabs(c.speed) * 3.0f);
            // Both ids are the soldier's own: a fall has no other attacker, so the victim also
            // stands in the killer's place.
            EXPECT_EQ(d.kID, 7);
            EXPECT_EQ(d.dID, 7);
            EXPECT_EQ(d.wType, 0);
            EXPECT_EQ(d.killType, 2);
        }
        EXPECT_TRUE(st->states.endJump);
        EXPECT_FALSE(st->states.startJump);
        Object::DestroyImmediate(st->gameObject());
    }
}

TEST_F(MovementTest, OnlyADropOfOneAndAHalfOrMoreCountsAsAFall) {
    struct Case {
        float drop;
        bool faller;
    };
    // The two drops lie on either side of the limit of 1.5, far enough from it that the small gap
    // under the soldier at the start does not matter.
    for (const Case& c : {Case{1.0f, false}, Case{2.5f, true}}) {
        sounds_ = {};
        // A ledge `drop` high, ending at z = 1; the soldier walks forward off it.
        GameObject* ledge = Box("ledge", {0, c.drop - 0.5f, -4.0f}, {6, 1, 10});
        StatesManager* st = Soldier({.at = {0, c.drop + 0.05f, 0.3f}});
        Drive(st);
        Settle(st);
        st->inp.vertical = 1.0f;
        st->inp.horizontal = 0.5f;
        int airborne = 0;
        Vector3 lastGroundMove;
        // Ends on the first grounded frame after some airborne ones. The cap of 200 steps keeps a
        // soldier that never leaves or never lands from hanging the test, and the checks below the
        // loop tell the two cases apart.
        for (int i = 0; i < 200 && !(airborne > 0 && st->states.onGround); ++i) {
            if (st->states.onGround) lastGroundMove = st->inp.move;
            Engine::Step(kFrame);
            if (!st->states.onGround) {
                ++airborne;
                EXPECT_EQ(st->states.faller, c.faller) << c.drop;
                EXPECT_EQ(st->inp.move, lastGroundMove) << "momentum carries on";
                // A real fall wipes the forward input, while a short drop leaves it at 1. In both
                // cases the planar move stays what it was on the last grounded frame.
                EXPECT_EQ(st->inp.vertical == 0.0f, c.faller) << c.drop;
            }
        }
        EXPECT_GT(airborne, 0) << c.drop;
        EXPECT_TRUE(st->states.onGround) << c.drop;
        EXPECT_EQ(sounds_.landing, c.faller ? 1 : 0) << c.drop;
        Object::DestroyImmediate(st->gameObject());
        // The next ledge stands in the same place with another height, so this one has to be gone
        // before it is made.
        Object::DestroyImmediate(ledge);
    }
}

TEST_F(MovementTest, PlanarSpeedsByStanceAndTheJumpClamp) {
    struct Case {
        const char* what;
        float h, v;
        bool run, crouch, aim, slide;
        Vector3 move;
    };
    // A diagonal walk is normalised, 4 / √2 = 2.828 on each axis, so it is no faster than a
    // straight one. Sprint and slide ignore the input direction and go straight ahead at 5 and 4,
    // while crouching and aiming follow the input at 2.
    const Case cases[] = {
        {"walk", 0, 1, false, false, false, false, {0, 0, 4}},
        {"walk diagonal", 1, 1, false, false, false, false, {2.828427f, 0, 2.828427f}},
        {"sprint pulled back", 0.3f, -1, true, false, false, false, {0, 0, 5}},
        {"slide", 1, 0, false, false, false, true, {0, 0, 4}},
        {"crouch", 0, 1, false, true, false, false, {0, 0, 2}},
        {"aim", -1, 0, false, false, true, false, {-2, 0, 0}},
    };
    for (const Case& c : cases) {
        StatesManager* st = Soldier({});
        Drive(st);
        Settle(st);
        st->inp.horizontal = c.h;
        st->inp.vertical = c.v;
        st->states.isRunning = c.run;
        st->states.isCrouching = c.crouch;
        st->states.isAiming = c.aim;
        st->states.isSlide = c.slide;
        const Vector3 before = st->transform()->position();
        Engine::Step(kFrame);
        EXPECT_NEAR((st->inp.move - c.move).magnitude(), 0.0f, 1e-4f) << c.what;
        const Vector3 moved = st->transform()->position() - before;
        // Checks the distance really covered, not just the requested move. The height is left out,
        // because the pull towards the ground is no part of the planar speed.
        EXPECT_NEAR(Vector3(moved.x, 0, moved.z).magnitude(), c.move.magnitude() * kFrame, 0.01f)
            << c.what;
        // The jump keeps the stance's planar speed when it is below the jump's 4.
        st->states.isJump = true;
        Engine::Step(kFrame);
        st->states.isJump = false;
        EXPECT_FALSE(st->states.onGround) << c.what;
        EXPECT_TRUE(st->states.faller) << c.what;
        EXPECT_FALSE(st->states.isRunning) << c.what;
        // The sprint is cut from 5 to 4 as it leaves the ground, whereas crouching and aiming take
        // off with their 2.
        EXPECT_NEAR(st->inp.move.magnitude(), std::min(c.move.magnitude(), 4.0f), 1e-4f) << c.what;
        Object::DestroyImmediate(st->gameObject());
    }
    // The counter is not cleared between rows, so six means exactly one jump sound for each of the
    // six stances.
    EXPECT_EQ(sounds_.jump, 6);
}

TEST_F(MovementTest, AJumpLeavesFromThePressedDownSpeedAndLandsWithALandingSound) {
    StatesManager* st = Soldier({});
    Drive(st);
    Settle(st);
    // The loop below takes endJump as the sign of landing. A value left over from settling would
    // end it after the first frame.
    st->states.endJump = false;
    sounds_ = {};
    const float ground = st->transform()->position().y;
    st->states.isJump = true;
    Engine::Step(kFrame);
    st->states.isJump = false;
    float top = ground;
    bool landed = false;
    for (int i = 0; i < 120 && !landed; ++i) {
        Engine::Step(kFrame);
        top = std::max(top, st->transform()->position().y);
        landed = st->states.endJump;
    }
    EXPECT_TRUE(landed);
    // The take-off speed for 2.3 is added to the -2 that keeps the soldier on the ground.
    const float takeOff = 6.717589f - 2.0f;
    // The take-off speed is 4.7176, which gives a rise of about 22.26 / 19.62 = 1.13, not the full
    // 2.3. The margin of 0.08 allows for the motion being computed in whole frames.
    EXPECT_NEAR(top - ground, takeOff * takeOff / (2.0f * 9.81f), 0.08f);
    EXPECT_EQ(sounds_.landing, 1);
    EXPECT_TRUE(calls.damage.empty()) << "a jump lands well below 10 m/s";
    EXPECT_EQ(st->TargetHash(), st->hash.jump);
    EXPECT_TRUE(st->SendAnim());
}

TEST_F(MovementTest, OnTheTrainingGroundTheCapsuleIgnoresTheSoldiersOwnCollider) {
    // There the plain collider stays on the root beside the controller.
    room->inSingleMode = true;
    StatesManager* st = Soldier({.trainingGround = true});
    ASSERT_TRUE(st->controllerCollider);
    EXPECT_NE(st->controllerCollider.get(), st->gameObject()->GetComponent<CharacterController>());
    Drive(st);
    Settle(st);
    st->inp.vertical = 1;
    // Walking while turning by up to 45 degrees keeps the two colliders moving against each other.
    // If the capsule collided with the plain collider, it would be pushed out and a step would
    // exceed the walking distance of 4 x kFrame.
    st->inp.rotateDirection = Vector3(1, 0, 1);
    Vector3 last = st->transform()->position();
    for (int i = 0; i < 25; ++i) {
        Engine::Step(kFrame);
        const Vector3 now = st->transform()->position();
        const Vector3 step = now - last;
        EXPECT_LT(Vector3(step.x, 0, step.z).magnitude(), 4.0f * kFrame + 1e-3f) << i;
        last = now;
    }
}

TEST_F(MovementTest, TurnsTowardsTheCameraAndKeepsItsHeadingWithoutOne) {
    StatesManager* st = Soldier({});
    Drive(st);
    Settle(st);
    st->inp.rotateDirection = Vector3::zero();
    const Quaternion start = st->transform()->rotation();
    Engine::Step(kFrame);
    EXPECT_LT(Quaternion::Angle(start, st->transform()->rotation()), 1e-3f);
    // The direction points downwards as well. At the end the soldier must face exactly along x,
    // within 0.01 degrees, so only the horizontal part of the camera direction may turn the body.
    st->inp.rotateDirection = Vector3(1, -0.5f, 0);
    Engine::Step(kFrame);
    const float turned = Vector3::Angle(Vector3::forward(), st->transform()->forward());
    // The target is 90 degrees away. More than 1 shows that the turn began, and less than 89 that
    // it was not finished in a single step.
    EXPECT_GT(turned, 1.0f);
    EXPECT_LT(turned, 89.0f) << "turns smoothly from the hip";
    st->states.isAiming = true;
    Engine::Step(kFrame);
    EXPECT_NEAR(Vector3::Angle(Vector3::right(), st->transform()->forward()), 0.0f, 0.01f)
        << "at once while aiming";
}

}  // namespace
}  // namespace kravix
