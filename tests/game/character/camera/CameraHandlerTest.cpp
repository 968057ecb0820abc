// The player camera rig: wall avoidance, the shoulder and eye positions, look limits, the
// recoil pattern and its decay, following the soldier and the death camera.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "game/character/camera/CameraHandler.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace kravix {
namespace {

// A camera rig is built by hand and fed with look input, shared stance flags and tuning values,
// and its transforms are read back after explicit ticks. Yaw turns the root, pitch turns the
// pivot, the shoulder offset is the pivot's local x, the distance is the camera's local z, and
// recoil rotates the camera itself. Tick handles the look, the offsets and the easing into a kick,
// LateUpdate places the rig on its target, and FixedUpdate lets the kick decay. Since most tests
// call these directly, the order and length of each step are exact.
class CameraHandlerTest : public PhysicsTest {
  protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        GameObject* root = GameObject::Create("camera rig");
        cam = root->AddComponent<CameraHandler>();
        Transform* pivot = GameObject::Create("pivot", root->transform())->transform();
        cam->pivot = pivot;
        cam->camTrans = GameObject::Create("camera", pivot)->transform();
        anchor = GameObject::Create("camera anchor")->transform();
        // Called once the pivot and the camera transform are in place; the anchor becomes the
        // target the rig follows.
        cam->Init(anchor);
        pad = GameObject::Create("look pad")->AddComponent<LookPad>();
        cam->joysRotate = pad;
        // The rig and the fixture share these variables, so a test changes the stance just by
        // writing the value.
        cam->isAiming = aiming;
        cam->isCrouching = crouching;
        cam->isSlide = sliding;
        cam->isLeftPivot = leftPivot;
        cam->isFirstActivate = std::make_shared<BoolVariable>();
        // Look input taken as it comes, one degree per pixel.
        values->turnSmooth = 0.0f;
        values->rotate_speed = values->aim_rotate_speed = values->aim_rotate_speed_sniper = 1.0f;
        // Shared as well: edits a test makes to values later reach the rig without assigning it
        // again.
        cam->values = values;
    }
    // Feeds the drag to exactly one tick and then clears it, so later ticks do not go on turning.
    void Drag(float x, float y) {
        pad->TouchDist = {x, y};
        cam->Tick(1.0f / 60.0f);
        pad->TouchDist = {};
    }
    // Ticks until the shoulder and distance transitions have settled.
    void Settle() {
        // 240 ticks of 1/60 s make 4 seconds.
        for (int i = 0; i < 240; ++i)
            cam->Tick(1.0f / 60.0f);
    }
    // Negative is behind the pivot, so -3 means three metres back.
    float CameraZ() const { return cam->camTrans->localPosition().z; }

    CameraHandler* cam = nullptr;
    Transform* anchor = nullptr;
    LookPad* pad = nullptr;
    std::shared_ptr<BoolVariable> aiming = std::make_shared<BoolVariable>();
    std::shared_ptr<BoolVariable> crouching = std::make_shared<BoolVariable>();
    std::shared_ptr<BoolVariable> sliding = std::make_shared<BoolVariable>();
    std::shared_ptr<BoolVariable> leftPivot = std::make_shared<BoolVariable>();
    std::shared_ptr<CamerValues> values = std::make_shared<CamerValues>();
};

struct WallCase {
    const char* label;
    // A wall across the view at this distance behind the pivot, or a wall along it this far to
    // the camera's right; 0 for none.
    float behind;
    float beside;
    int layer;
    float normalZ;
    // The camera's local z that must result, the same right after the snap and after settling.
    float expectedZ;
};

TEST_F(CameraHandlerTest, WallsBehindOrBesideTheCameraPullItToHalfTheirDistance) {
    // The side wall's face at x = 0.8 is met at (0.8, 0, -1.5), from the first probe point.
    const float sideZ = -0.5f * Vector3(0.8f, 0.0f, -1.5f).magnitude();
    // A wall counts only if it is nearer than the rig is long: at 2 m it pulls a 3 m rig in to -1
    // but leaves a 1.5 m rig at -1.5. Layers 0 and 3 block the view here, while the wall on layer
    // 8 behind and the one on layer 5 beside do not.
    const WallCase cases[] = {
        {"no wall", 0, 0, 0, -3, -3},
        {"wall 2 behind", 2, 0, 0, -3, -1},
        {"wall 1 behind", 1, 0, 0, -3, -0.5f},
        {"wall beyond the camera", 4, 0, 0, -3, -3},
        {"wall 2 behind, shorter rig", 2, 0, 0, -1.5f, -1.5f},
        {"a soldier's layer is not a wall", 2, 0, 8, -3, -3},
        {"wall beside the camera", 0, 0.8f, 0, -3, sideZ},
        {"beside, on a layer the probes ignore", 0, 0.8f, 5, -3, -3},
        {"beside, layer 3", 0, 0.8f, 3, -3, sideZ},
    };
    for (const WallCase& c : cases) {
        SCOPED_TRACE(c.label);
        GameObject* wall = nullptr;
        if (c.behind > 0)
            wall = MakeBox("wall", {0, 0, -c.behind - 0.05f}, {10, 10, 0.1f}, c.layer);
        if (c.beside > 0)
            wall = MakeBox("side wall", {c.beside + 0.05f, 0, -2}, {0.1f, 10, 10}, c.layer);
        // Passes the new box, and the removal of the last one, to the physics scene before the rig
        // probes it.
        Physics::SyncTransforms();
        values->normalZ = c.normalZ;
        // Applies the distance at once, while Settle reaches it through ticks. Both routes must
        // avoid the wall in the same way.
        cam->SetAimLerp(true);
        EXPECT_NEAR(CameraZ(), c.expectedZ, 1e-3f);
        Settle();
        EXPECT_NEAR(CameraZ(), c.expectedZ, 1e-3f) << "after settling";
        // Removed immediately so that it cannot block the view in the next case.
        if (wall) Object::DestroyImmediate(wall);
    }
}

TEST_F(CameraHandlerTest, ShoulderAndDistanceSettleByStance) {
    values->normalX = 0.5f;
    struct Case {
        const char* label;
        bool aiming, firstPerson, left;
        Vector3 pivot;
        float z;
    };
    // The left flag only flips the sign of the offset, and in first person it has no effect.
    // Aiming and first person both bring the camera to the pivot with no offset. The cases run on
    // from one another, so each one also settles out of the previous stance.
    const Case cases[] = {
        {"right shoulder", false, false, false, {0.5f, 0, 0}, -3},
        {"left shoulder", false, false, true, {-0.5f, 0, 0}, -3},
        {"aiming", true, false, false, {0, 0, 0}, 0},
        {"first person", false, true, true, {0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        aiming->value = c.aiming;
        cam->isFirstPerson = c.firstPerson;
        leftPivot->value = c.left;
        Settle();
        EXPECT_NEAR(Vector3::Distance(cam->pivot->localPosition(), c.pivot), 0.0f, 1e-3f);
        EXPECT_NEAR(CameraZ(), c.z, 1e-3f);
    }
}

TEST_F(CameraHandlerTest, TheShoulderMovesAtTheAdaptRate) {
    values->normalX = 1.0f;
    values->adaptSpeed = 9.0f;
    // The factor is adaptSpeed x dt = 9 x 0.1 = 0.9, which takes x from 0 to 0.9 and the distance
    // from 0 to 0.9 x -3 = -2.7.
    cam->Tick(0.1f);
    // One step of factor 0.9 from the origin.
    EXPECT_NEAR(cam->pivot->localPosition().x, 0.9f, 1e-4f);
    EXPECT_NEAR(CameraZ(), -2.7f, 1e-4f);
}

TEST_F(CameraHandlerTest, PitchStopsAtItsLimitsAndLowerWhileSliding) {
    struct Case {
        const char* label;
        float dragY;
        bool slide;
        float tilt;
    };
    // A positive drag lowers the tilt, one degree per pixel, so 10 gives -10. Sliding cuts the
    // upper limit from 35 to 25 and leaves the lower one at -35.
    const Case cases[] = {
        {"small look down", 10, false, -10},
        {"small look up", -10, false, 10},
        {"far down", 1000, false, -35},
        {"far up", -1000, false, 35},
        {"far up while sliding", -1000, true, 25},
        {"far down while sliding", 1000, true, -35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        sliding->value = c.slide;
        Drag(0, c.dragY);
        EXPECT_NEAR(cam->tilt(), c.tilt, 1e-4f);
        const Quaternion expected = Quaternion::Euler(c.tilt, 0, 0);
        EXPECT_LT(Quaternion::Angle(cam->pivot->localRotation(), expected), 0.01f);
        // Back to level for the next case.
        sliding->value = false;
        // The drag is subtracted from the tilt, so dragging by the tilt itself brings it to zero:
        // at -10, a drag of -10 gives -10 + 10 = 0.
        Drag(0, cam->tilt());
    }
}

TEST_F(CameraHandlerTest, YawStaysNearTheSlideHeadingWhileSliding) {
    struct Case {
        const char* label;
        float dragX;
        bool slide;
        float yaw;
    };
    // Around a slide heading of 30 the yaw may go 45 degrees either way, hence 75 and -15. Outside
    // a slide it is neither limited nor wrapped, so 30 + 1000 stays 1030.
    const Case cases[] = {
        {"turn right within range", 20, true, 50},
        {"far right", 1000, true, 75},
        {"far left", -1000, true, -15},
        {"not sliding", 1000, false, 1030},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Yaw builds up from drag to drag, so every case sets it back to the heading first.
        cam->lookAngle = 30.0f;
        cam->lookAngleSlide = 30.0f;
        sliding->value = c.slide;
        Drag(c.dragX, 0);
        EXPECT_NEAR(cam->lookAngle, c.yaw, 1e-3f);
        const Quaternion expected = Quaternion::Euler(0, c.yaw, 0);
        EXPECT_LT(Quaternion::Angle(cam->mTransform->rotation(), expected), 0.01f);
    }
}

TEST_F(CameraHandlerTest, LookSpeedFollowsStanceAndScope) {
    values->rotate_speed = 1.0f;
    values->aim_rotate_speed = 2.0f;
    values->aim_rotate_speed_sniper = 3.0f;
    struct Case {
        const char* label;
        bool aiming, sniper, firstPerson;
        float speed;
    };
    // A sniper rifle matters only while aiming; from the hip it turns at the normal speed. First
    // person takes the aiming speed even when the player is not aiming.
    const Case cases[] = {
        {"hip", false, false, false, 1},   {"hip with a sniper rifle", false, true, false, 1},
        {"aiming", true, false, false, 2}, {"first person", false, false, true, 2},
        {"scoped", true, true, false, 3},  {"scoped in first person", true, true, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        aiming->value = c.aiming;
        cam->isSniper = c.sniper;
        cam->isFirstPerson = c.firstPerson;
        // The yaw carries over between cases, so the speed is measured as a difference: 5 pixels
        // at speed 3 add 15 degrees.
        const float before = cam->lookAngle;
        Drag(5, 0);
        EXPECT_NEAR(cam->lookAngle - before, 5 * c.speed, 1e-4f);
    }
}

TEST_F(CameraHandlerTest, SmoothedLookEasesIntoTheDrag) {
    values->turnSmooth = 0.1f;
    pad->TouchDist = {10, 0};
    cam->Tick(1.0f / 60.0f);
    const float first = cam->lookAngle;
    EXPECT_GT(first, 0.0f);
    EXPECT_LT(first, 10.0f);
    // Two seconds with the drag held, long enough for the smoothed input to catch up with the raw
    // one.
    for (int i = 0; i < 120; ++i)
        cam->Tick(1.0f / 60.0f);
    const float before = cam->lookAngle;
    cam->Tick(1.0f / 60.0f);
    EXPECT_NEAR(cam->lookAngle - before, 10.0f, 0.05f) << "a held drag reaches full speed";
}

// A pattern whose entry i is (i, 10 + i): the kick of entry i is (-(10 + i), i) at strength 1.
WeaponRecoil Pattern(int entries, int loopPos) {
    WeaponRecoil r;
    for (int i = 0; i < entries; ++i)
        r.RecoilPicture.push_back({static_cast<float>(i), 10.0f + static_cast<float>(i)});
    r.loopPos = loopPos;
    r.recoilAtt = 1.0f;
    // With every factor at 1 the stance leaves the kick unscaled, so a test can read the entry
    // straight from it.
    r.recoilAttCrouch = r.recoilAttZoom = r.recoilAttZoomCrouch = 1.0f;
    r.RotationDampTime = 10.0f;
    r.RecoilSpeed = 5.0f;
    return r;
}

// The inverse of Pattern: the kick's y is the entry's x, which equals its index. This holds only
// at strength 1; rounding takes care of float error.
int EntryOf(const Vector3& kick) {
    return static_cast<int>(std::lround(kick.y));
}

TEST_F(CameraHandlerTest, RecoilPatternLoopsToItsLoopEntry) {
    cam->recoil = Pattern(10, 4);
    // After entry 9 the pattern goes back to 4 and not to 0, so from there on it repeats every 6
    // shots.
    const int expected[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 4, 5, 6, 7, 8, 9, 4};
    for (size_t shot = 0; shot < std::size(expected); ++shot) {
        SCOPED_TRACE(shot + 1);
        cam->Fire();
        EXPECT_EQ(EntryOf(cam->CurrentRecoil), expected[shot]);
        EXPECT_FLOAT_EQ(cam->CurrentRecoil.x, -(10.0f + static_cast<float>(expected[shot])));
        EXPECT_FLOAT_EQ(cam->CurrentRecoil.z, 0.0f);
    }
}

TEST_F(CameraHandlerTest, APauseOfAThirdOfASecondRestartsThePattern) {
    cam->recoil = Pattern(10, 4);
    struct Case {
        const char* label;
        float pause;
        int nextEntry;
    };
    // Two shots use entries 0 and 1, so a burst that goes on reads entry 2 and one that starts
    // over reads entry 0. The limit lies between 0.28 and 0.32 s.
    const Case cases[] = {
        {"quick follow-up", 0.1f, 2},
        {"just under", 0.28f, 2},
        {"long pause", 0.32f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts its burst from the first entry, wherever the last one stopped.
        cam->shootCount = 0;
        cam->Fire();
        cam->Fire();
        // Time passes in ticks of 0.02, so 0.28 is 14 ticks and 0.32 is 16. The small margin keeps
        // float error in the sum from adding one more.
        for (float t = 0; t < c.pause - 1e-4f; t += 0.02f)
            cam->Tick(0.02f);
        cam->Fire();
        EXPECT_EQ(EntryOf(cam->CurrentRecoil), c.nextEntry);
    }
}

TEST_F(CameraHandlerTest, KickStrengthFollowsStanceAndZoom) {
    WeaponRecoil r = Pattern(1, 0);
    r.RecoilPicture = {{1.0f, 1.0f}};
    r.recoilAtt = 2.0f;
    r.recoilAttCrouch = 0.5f;
    r.recoilAttZoom = 0.25f;
    r.recoilAttZoomCrouch = 0.1f;
    cam->recoil = r;
    struct Case {
        const char* label;
        bool aiming, crouching;
        float strength;
    };
    // The base strength is multiplied by one factor: crouched 2 x 0.5 = 1, aiming 2 x 0.25 = 0.5.
    // Aiming while crouched uses its own factor, 2 x 0.1 = 0.2, and not the product of the other
    // two.
    const Case cases[] = {
        {"hip", false, false, 2.0f},
        {"crouched", false, true, 1.0f},
        {"aiming", true, false, 0.5f},
        {"aiming crouched", true, true, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        aiming->value = c.aiming;
        crouching->value = c.crouching;
        cam->Fire();
        EXPECT_NEAR(cam->CurrentRecoil.x, -c.strength, 1e-5f) << "the pattern's y lifts";
        EXPECT_NEAR(cam->CurrentRecoil.y, c.strength, 1e-5f) << "its x turns";
    }
}

TEST_F(CameraHandlerTest, RandomKickStaysWithinItsTableAndWraps) {
    // A fixed seed makes the random kicks the same on every run.
    Random::InitState(7);
    WeaponRecoil r = Pattern(1, 0);
    // The pattern entry is zero, so whatever kick appears comes from the random table.
    r.RecoilPicture = {{0.0f, 0.0f}};
    r.RecoilRandom = {0.5f, 2.0f, 0.0f};
    cam->recoil = r;
    // The counter moves on after its entry is read: the first shot is bounded by entry 0, at 0.5,
    // and leaves the count at 1. After the third shot it wraps to 0.
    const int counts[] = {1, 2, 0, 1, 2, 0, 1};
    const float bounds[] = {0.5f, 2.0f, 0.0f, 0.5f, 2.0f, 0.0f, 0.5f};
    for (size_t i = 0; i < std::size(counts); ++i) {
        cam->Fire();
        EXPECT_EQ(cam->recoilRandomCount, counts[i]);
        EXPECT_LE(Mathf::Abs(cam->CurrentRecoil.x), bounds[i] + 1e-6f);
        EXPECT_LE(Mathf::Abs(cam->CurrentRecoil.y), bounds[i] + 1e-6f);
    }
}

TEST_F(CameraHandlerTest, AShorterPatternAfterAWeaponChangeIsReadFromItsLoopEntry) {
    cam->recoil = Pattern(30, 0);
    // Twenty shots leave the position far past the end of the three-entry pattern that follows.
    for (int i = 0; i < 20; ++i)
        cam->Fire();
    cam->recoil = Pattern(3, 1);
    // Past the end of the one-entry table as well. The shot must bring it back into range instead
    // of reading beyond the table.
    cam->recoilRandomCount = 9;
    cam->recoil.RecoilRandom = {0.0f};
    cam->Fire();
    EXPECT_EQ(EntryOf(cam->CurrentRecoil), 1);
    EXPECT_EQ(cam->recoilRandomCount, 0);
    // Firing with an empty pattern must not index into it.
    cam->recoil = Pattern(0, 0);
    cam->Fire();
    EXPECT_EQ(cam->CurrentRecoil, Vector3::zero()) << "no pattern, no kick";
}

TEST_F(CameraHandlerTest, TheCameraEasesIntoTheKickAndThePhysicsStepDecaysIt) {
    cam->recoil = Pattern(1, 0);
    cam->Fire();
    const Vector3 kick = cam->CurrentRecoil;
    cam->Tick(0.05f);
    // Factor 10 x 0.05: half way, along the kick's direction.
    EXPECT_NEAR(cam->RotationOutput.magnitude(), 0.5f * kick.magnitude(), 1e-3f);
    EXPECT_LT(Vector3::Angle(cam->RotationOutput, kick), 0.01f);
    EXPECT_LT(
        Quaternion::Angle(cam->camTrans->localRotation(), Quaternion::Euler(cam->RotationOutput)),
        0.01f);
    // Factor 5 x 0.02 towards rest per physics step.
    cam->FixedUpdate();
    EXPECT_EQ(cam->CurrentRecoil, kick * 0.9f);
    const float before = cam->CurrentRecoil.magnitude();
    // Each physics step keeps 0.9 of the kick, so ten of them leave about 0.35, well under the
    // half that is checked.
    Frames(10, 0.02f);
    EXPECT_LT(cam->CurrentRecoil.magnitude(), before * 0.5f) << "the engine steps the decay";
}

TEST_F(CameraHandlerTest, SlerpVectorTurnsAndScales) {
    const Vector3 a{2, 0, 0};
    const Vector3 b{0, 4, 0};
    // Length and direction are blended apart: halfway between lengths 2 and 4 is 3, and halfway
    // through the right angle is 45 degrees.
    const Vector3 half = SlerpVector(a, b, 0.5f);
    EXPECT_NEAR(half.magnitude(), 3.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Angle(half, a), 45.0f, 1e-2f);
    // A factor above 1 is clamped, so the result stops at the end vector.
    EXPECT_EQ(SlerpVector(a, b, 2.0f), b);
    // A zero vector has no direction to turn from, so the other one's direction is used and only
    // the length grows: 0.25 x 4 = 1.
    EXPECT_EQ(SlerpVector(Vector3::zero(), b, 0.25f), Vector3(0, 1, 0));
    // Between opposite vectors the turn goes round through a perpendicular and keeps its length of
    // 2; a straight blend would pass through zero.
    const Vector3 opposite = SlerpVector(a, -a, 0.5f);
    EXPECT_NEAR(opposite.magnitude(), 2.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Angle(opposite, a), 90.0f, 1e-2f);
}

TEST_F(CameraHandlerTest, TheRigFollowsItsTargetAfterTheFrame) {
    anchor->SetPosition({10, 0, 0});
    values->moveSpeed = 9.0f;
    cam->Tick(0.1f);
    // The follow uses the time of the tick before it: 9 x 0.1 = 0.9 of the 10 m gap, so x = 9.
    cam->LateUpdate();
    EXPECT_NEAR(cam->mTransform->position().x, 9.0f, 1e-4f) << "third person eases in";
    aiming->value = true;
    anchor->SetPosition({20, 1, 0});
    // No tick comes before this one, since a jump to the target does not depend on elapsed time.
    cam->LateUpdate();
    EXPECT_EQ(cam->mTransform->position(), Vector3(20, 1, 0)) << "aiming jumps";
    aiming->value = false;
    cam->isFirstPerson = true;
    anchor->SetPosition({-5, 1, 0});
    cam->LateUpdate();
    EXPECT_EQ(cam->mTransform->position(), Vector3(-5, 1, 0)) << "first person jumps";
}

TEST_F(CameraHandlerTest, TheDeathCameraTurnsToTheKillerAndStopsTheLook) {
    cam->mTransform->SetPosition({0, 0, 0});
    Transform* killer = GameObject::Create("killer aim pivot")->transform();
    killer->SetPosition({10, 0, 0});
    // The killer becomes the target, but with killerKamera set the rig only turns towards it and
    // does not move there.
    cam->SetTarget(killer);
    cam->killerKamera = true;
    const float yaw = cam->lookAngle;
    pad->TouchDist = {50, 50};
    cam->Tick(0.05f);
    cam->LateUpdate();
    EXPECT_EQ(cam->lookAngle, yaw) << "the look pad does nothing";
    // The pivot starts out facing +z, 90 degrees from the killer on +x. After one step it must
    // have begun to turn but not have arrived.
    const float firstTurn = Vector3::Angle(cam->pivot->forward(), {1, 0, 0});
    EXPECT_GT(firstTurn, 1.0f);
    EXPECT_LT(firstTurn, 89.0f);
    for (int i = 0; i < 60; ++i) {
        cam->Tick(0.05f);
        cam->LateUpdate();
    }
    EXPECT_LT(Vector3::Angle(cam->pivot->forward(), {1, 0, 0}), 0.5f);
    EXPECT_EQ(cam->mTransform->position(), Vector3::zero()) << "the rig stays put";
}

TEST_F(CameraHandlerTest, AimLerpAndFirstPersonSnapTheRig) {
    values->normalX = 0.5f;
    anchor->SetPosition({3, 2, 1});
    // False takes the aiming place, with the rig on its target and no offset; true brings back the
    // shoulder and the distance. Neither needs a tick.
    cam->SetAimLerp(false);
    EXPECT_EQ(cam->mTransform->position(), Vector3(3, 2, 1));
    EXPECT_EQ(cam->pivot->localPosition(), Vector3::zero());
    EXPECT_EQ(cam->camTrans->localPosition(), Vector3::zero());
    cam->SetAimLerp(true);
    EXPECT_EQ(cam->pivot->localPosition(), Vector3(0.5f, 0, 0));
    EXPECT_EQ(cam->camTrans->localPosition(), Vector3(0, 0, -3));

    cam->SetFirstPerson();
    EXPECT_TRUE(cam->isFirstPerson);
    EXPECT_EQ(cam->camTrans->localPosition(), Vector3::zero());
    cam->SetAimLerp(true);
    EXPECT_EQ(cam->camTrans->localPosition(), Vector3::zero()) << "first person stays at the eye";
    // The same call switches back out of first person and restores the distance at once.
    cam->SetFirstPerson();
    EXPECT_FALSE(cam->isFirstPerson);
    EXPECT_EQ(cam->camTrans->localPosition(), Vector3(0, 0, -3));
    leftPivot->value = true;
    cam->SetAimLerp(true);
    EXPECT_EQ(cam->pivot->localPosition(), Vector3(-0.5f, 0, 0));
}

TEST_F(CameraHandlerTest, WithoutATargetNothingMoves) {
    // With the target gone, Tick and LateUpdate must leave look, recoil and position alone,
    // although a kick and a drag are both waiting.
    cam->target.reset();
    cam->recoil = Pattern(2, 0);
    cam->Fire();
    pad->TouchDist = {30, 30};
    cam->Tick(0.1f);
    cam->LateUpdate();
    EXPECT_EQ(cam->lookAngle, 0.0f);
    EXPECT_EQ(cam->RotationOutput, Vector3::zero());
    EXPECT_EQ(cam->mTransform->position(), Vector3::zero());
}

}  // namespace
}  // namespace kravix
