// The soldier's arm rig: hand poses by stance from the weapon, the weights, the shooting angle,
// the left-hand grip and stroke, first person, the display pose, and the hands the animator's
// inverse-kinematics pass actually places.
#include <cmath>

#include "game/character/rig/AnimatorHook.h"
#include "tests/game/character/rig/RigFixture.h"

namespace kravix {
namespace {

// The rig is built once on the model and equipped with the fixture's rifle, so each test starts
// from a hook that has had Init, EquipWeapon and SetFastPos called in that order. Tests then
// change the stance flags on st or the hook and advance time to see where the hands go.
class AnimatorHookTest : public RigTest {
  protected:
    void SetUp() override {
        // The base set-up has to come first: it fills st and rw, which the calls below use.
        RigTest::SetUp();
        hook = st->activeModel->AddComponent<AnimatorHook>();
        hook->Init(*st);
        hook->EquipWeapon(rw);
        hook->SetFastPos();
    }
    // Reads the grip through the fixture's rw, not through the hook, so it keeps naming the
    // rifle's grip after another weapon has been equipped.
    Transform* Grip() const { return rw.w_hook->leftHandIK->pos.get(); }

    AnimatorHook* hook = nullptr;
};

TEST_F(AnimatorHookTest, InitBuildsTheRigUnderTheCameraAnchor) {
    ASSERT_TRUE(hook->aimPivot);
    EXPECT_EQ(hook->aimPivot->parent(), st->camTransform.get());
    EXPECT_EQ(hook->aimPivot->gameObject()->name, "aim pivot");
    EXPECT_EQ(hook->aimPivot->localPosition(), Vector3::zero());
    for (const char* name : {"right hand target", "right hand target aim",
                             "right hand target reload", "right hand target pivot"}) {
        const Transform* t = hook->aimPivot->Find(name);
        ASSERT_TRUE(t) << name;
        EXPECT_EQ(t->localScale(), Vector3::one());
    }
    EXPECT_EQ(hook->shoulder.get(), anim->GetBoneTransform(HumanBodyBones::RightShoulder));
    EXPECT_FALSE(hook->firstPersonObj.empty()) << "the head's parts hide in first person";
    for (const Ref<GameObject>& part : hook->firstPersonObj)
        EXPECT_TRUE(part->transform()->IsChildOf(anim->GetBoneTransform(HumanBodyBones::Head)));
}

TEST_F(AnimatorHookTest, TheRightHandFollowsTheWeaponsPoseForTheStance) {
    // Aiming outranks reloading. The sight's own pose needs first person, aiming and a sight
    // together; without the sight, first-person aiming falls back to the same kAim pose as third
    // person.
    struct Case {
        const char* label;
        bool firstPerson, aiming, reloading, sight;
        IKPosition pose;
    };
    const Case cases[] = {
        {"hip", false, false, false, true, kHip},
        {"aiming", false, true, false, true, kAim},
        {"reloading", false, false, true, true, kReload},
        {"aiming wins over reloading", false, true, true, true, kAim},
        {"first person", true, false, false, true, kFirst},
        {"first person through the sight", true, true, false, true, kSight},
        {"first person, no sight", true, true, false, false, kAim},
        {"first person reloading", true, false, true, true, kReload},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RuntimeWeapon w = MakeWeapon(true, true, c.sight);
        st->states.isAiming = c.aiming;
        hook->interacting = c.reloading;
        hook->EquipWeapon(w);
        hook->SetFirstPerson(c.firstPerson, w, false);
        // Three seconds of frames let the slowest easing settle. At the reload rate of 3 a frame
        // covers 3/60 = 0.05 of the gap, and 0.95 to the power of 180 leaves about 0.0001 of it,
        // within ExpectPose's tolerance.
        Ticks(180);
        ExpectPose(*hook->handPivot(), c.pose);
        EXPECT_NEAR(hook->mainHandWeight(), 1.0f, 1e-3f);
    }
}

TEST_F(AnimatorHookTest, TheHandPoseMovesAtItsStancesRate) {
    struct Case {
        const char* label;
        bool aiming, reloading;
        IKPosition goal;
        float rate;
    };
    const Case cases[] = {
        {"aiming", true, false, kAim, 9},
        {"reloading", false, true, kReload, 3},
        {"hip", false, false, kHip, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        st->states.isAiming = c.aiming;
        hook->interacting = c.reloading;
        // Starting at zero reduces an interpolation towards the goal to goal times factor, which
        // is what the expected value computes. With a 0.05 s tick the factors are 0.45 for aiming,
        // 0.15 for reloading and 0.3 for the hip.
        hook->handPivot()->SetLocalPosition(Vector3::zero());
        Ticks(1, 0.05f);
        const Vector3 expected = c.goal.pos * (0.05f * c.rate);
        EXPECT_LT(Vector3::Distance(hook->handPivot()->localPosition(), expected), 1e-4f);
    }
}

TEST_F(AnimatorHookTest, SprintingLetsTheRightHandGoAndHoldsThePose) {
    Ticks(180);
    ASSERT_NEAR(hook->mainHandWeight(), 1.0f, 1e-3f);
    st->states.isRunning = true;
    // Aiming is switched on as well so that the pose has somewhere else to go: the hand has
    // settled at kHip, and would start moving towards kAim if sprinting did not freeze it.
    st->states.isAiming = true;
    const Vector3 held = hook->handPivot()->localPosition();
    // One 0.1 s tick at rate 5 gives a factor of 0.5, which takes the weight from 1 to 0.5.
    Ticks(1, 0.1f);
    EXPECT_NEAR(hook->mainHandWeight(), 0.5f, 1e-3f) << "eases out at rate 5";
    EXPECT_EQ(hook->handPivot()->localPosition(), held) << "the pose stays where it was";
    Ticks(120);
    EXPECT_NEAR(hook->mainHandWeight(), 0.0f, 1e-3f);
    st->states.isRunning = false;
    st->states.isAiming = false;
    // With running and aiming off again, disable_m_h is the one thing left that can keep the
    // weight at zero.
    hook->disable_m_h = true;
    Ticks(120);
    EXPECT_NEAR(hook->mainHandWeight(), 0.0f, 1e-3f) << "a disabled hand stays free";
    hook->disable_m_h = false;
    Ticks(180);
    EXPECT_NEAR(hook->mainHandWeight(), 1.0f, 1e-3f);
}

TEST_F(AnimatorHookTest, ArmsCannotAimMoreThan55DegreesOffTheBody) {
    struct Case {
        float degrees;
        bool canShot;
    };
    // The pair 54.9 and 55.1 brackets the limit closely, and -60 shows that it also holds on the
    // other side of the body.
    const Case cases[] = {{0, true},    {30, true},  {54.9f, true}, {55.1f, false},
                          {-60, false}, {90, false}, {180, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        const float r = c.degrees * Mathf::Deg2Rad;
        // The aim point lies 10 units from the root at the root's own height, so only the turn
        // around y counts. For 90 degrees the offset is (10, 0, 0), straight to the side.
        st->inp.aimPosition =
            root->transform()->position() + Vector3(std::sin(r), 0, std::cos(r)) * 10;
        // Starting from the opposite answer means the check passes only if the tick really writes
        // canShot.
        st->states.canShot = !c.canShot;
        Ticks(1);
        EXPECT_EQ(st->states.canShot, c.canShot);
    }
}

TEST_F(AnimatorHookTest, TheLeftHandHoldsAGripWhenThereIsOne) {
    Ticks(1);
    // The left hand's weight is exact after a single tick: it switches between 0 and 1, where the
    // right hand's weight eases over time.
    EXPECT_EQ(hook->offHandWeight(), 1.0f);
    hook->disable_o_h = true;
    Ticks(1);
    EXPECT_EQ(hook->offHandWeight(), 0.0f) << "grenade or bomb";
    hook->disable_o_h = false;
    RuntimeWeapon bare = MakeWeapon(false, false, false);
    hook->EquipWeapon(bare);
    Ticks(1);
    EXPECT_FALSE(hook->lh_target);
    EXPECT_EQ(hook->offHandWeight(), 0.0f) << "no grip leaves the left hand unconstrained";
}

TEST_F(AnimatorHookTest, OnlyAViewChangeSnapsTheHand) {
    struct Case {
        const char* label;
        bool first, switchW, aiming, reloading;
        bool snaps;
    };
    // The rows share one hook, and several ask for a view it is already in. Entering first person
    // snaps to kFirst unless the soldier aims, reloads or switches weapon; the third-person call
    // snaps to kHip whatever the stance, and only a weapon switch stops it.
    const Case cases[] = {
        {"into first person", true, false, false, false, true},
        {"weapon switch in first person", true, true, false, false, false},
        {"weapon switch in first person while aiming", true, true, true, false, false},
        {"into first person while aiming", true, false, true, false, false},
        {"into first person while reloading", true, false, false, true, false},
        {"back to third person", false, false, false, false, true},
        {"back to third person while aiming", false, false, true, false, true},
        {"back to third person while reloading", false, false, false, true, false},
        {"weapon switch in third person", false, true, false, false, false},
    };
    // The marker is far from every pose, so a hand that was not snapped cannot be mistaken for one
    // that was. No tick runs between setting it and checking, which keeps easing out of the
    // result.
    const Vector3 marker{9, 9, 9};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        st->states.isAiming = c.aiming;
        hook->interacting = c.reloading;
        hook->handPivot()->SetLocalPosition(marker);
        hook->SetFirstPerson(c.first, rw, c.switchW);
        EXPECT_EQ(hook->isFirstPerson, c.first);
        const Vector3 expected = c.snaps ? (c.first ? kFirst : kHip).pos : marker;
        EXPECT_EQ(hook->handPivot()->localPosition(), expected);
    }
}

TEST_F(AnimatorHookTest, AStrokeTakesAQuarterSecondAndEndsAtTheGrip) {
    // EquipWeapon in SetUp recorded both ends of the stroke from the weapon: the grip's local
    // position and the slide's.
    ASSERT_EQ(hook->startPos, kGrip);
    ASSERT_EQ(hook->lh_targetSlidePos, kSlide);
    hook->isLerping = true;
    // Sixteenths of a second add up exactly in floating point, so the fourth tick lands on 0.25
    // and not just short of it.
    const float times[] = {0.0625f, 0.125f, 0.1875f, 0.25f};
    for (float t : times) {
        SCOPED_TRACE(t);
        hook->Tick(0.0625f);
        // The sine's argument runs from 0 to PI over the stroke, which carries the grip out and
        // back: about 0.71 of the way at 0.0625 s, all the way at 0.125 s, 0.71 again at 0.1875 s
        // and back at the grip at 0.25 s.
        const Vector3 expected = Vector3::Lerp(
            kGrip, kSlide, std::sin(t * kravix::AnimatorHook::kStrokeRate * Mathf::PI));
        EXPECT_LT(Vector3::Distance(Grip()->localPosition(), expected), 1e-4f);
    }
    EXPECT_FALSE(hook->isLerping);
    EXPECT_EQ(Grip()->localPosition(), kGrip);
    hook->Tick(0.1f);
    EXPECT_EQ(Grip()->localPosition(), kGrip) << "nothing moves once it has ended";
}

TEST_F(AnimatorHookTest, ANewStrokeStartsFromTheBeginning) {
    hook->isLerping = true;
    // Two ticks of 0.2 s overshoot the quarter second by 0.15 s. If that time leaked into the next
    // stroke, its first 0.125 s would not land on the slide.
    hook->Tick(0.2f);
    hook->Tick(0.2f);
    ASSERT_FALSE(hook->isLerping);
    hook->isLerping = true;
    hook->Tick(0.125f);
    EXPECT_LT(Vector3::Distance(Grip()->localPosition(), kSlide), 1e-4f) << "half way is the slide";
}

TEST_F(AnimatorHookTest, EquippingPutsAnInterruptedGripBack) {
    hook->isLerping = true;
    hook->Tick(0.1f);
    ASSERT_NE(Grip()->localPosition(), kGrip);
    // Taken before the switch, when the grip is well away from rest: 0.1 s into the stroke it is
    // about 0.95 of the way to the slide.
    Transform* oldGrip = Grip();
    RuntimeWeapon pistol = MakeWeapon(true, false, false);
    // A grip position unlike kGrip shows that startPos is read from the new weapon. The hook has a
    // single startPos, so the old grip must be put back before that field is overwritten.
    pistol.w_hook->leftHandIK->pos->SetLocalPosition({0.01f, 0.02f, 0.03f});
    hook->EquipWeapon(pistol);
    EXPECT_EQ(oldGrip->localPosition(), kGrip);
    EXPECT_FALSE(hook->isLerping);
    EXPECT_EQ(hook->lh_target.get(), pistol.w_hook->leftHandIK->pos.get());
    EXPECT_EQ(hook->startPos, Vector3(0.01f, 0.02f, 0.03f));
    EXPECT_EQ(hook->lh_targetSlidePos, hook->startPos) << "no slide: a stray stroke stays put";
}

TEST_F(AnimatorHookTest, FirstPersonHidesTheHeadAndTheLocalSoldierShowsItAgain) {
    ASSERT_FALSE(hook->firstPersonObj.empty());
    GameObject* part = hook->firstPersonObj.front().get();
    hook->SetFirstPerson(true, rw, false);
    EXPECT_FALSE(part->activeSelf());
    hook->SetFirstPerson(false, rw, false);
    EXPECT_TRUE(part->activeSelf());
    // For a soldier that is not local, SetFirstPerson(false) leaves the head's parts hidden, and
    // ExitFP is the call that shows them again.
    st->isLocal = false;
    hook->SetFirstPerson(true, rw, false);
    hook->SetFirstPerson(false, rw, false);
    EXPECT_FALSE(part->activeSelf()) << "only the local soldier leaves first person visibly";
    hook->ExitFP();
    EXPECT_TRUE(part->activeSelf());
}

TEST_F(AnimatorHookTest, ThePivotFacesTheLookPointAtOnceOnlyWhileAiming) {
    Ticks(1);
    const Vector3 eye = hook->aimPivot->position();
    st->inp.lookPosition = eye + Vector3(100, 0, 0);
    Ticks(1, 0.02f);
    const float partly = Vector3::Angle(hook->aimPivot->forward(),
                                        st->inp.lookPosition - hook->aimPivot->position());
    // After 0.3 of a 90 degree turn, 63 degrees remain. The wide bounds allow for the pivot not
    // starting exactly square to the new look point.
    EXPECT_GT(partly, 50.0f) << "factor 0.3 of a 90 degree turn";
    EXPECT_LT(partly, 70.0f);
    st->states.isAiming = true;
    Ticks(1, 0.02f);
    EXPECT_LT(Vector3::Angle(hook->aimPivot->forward(),
                             st->inp.lookPosition - hook->aimPivot->position()),
              0.5f);
}

TEST_F(AnimatorHookTest, TheHandsReachTheirGoalsInThePass) {
    // Both the pose and the hand's weight ease in, so the hands are compared with their goals only
    // after four seconds, when neither is still moving noticeably.
    Ticks(240);
    const Transform* rightHand = anim->GetBoneTransform(HumanBodyBones::RightHand);
    const Transform* leftHand = anim->GetBoneTransform(HumanBodyBones::LeftHand);
    EXPECT_LT(Vector3::Distance(rightHand->position(), hook->handPivot()->position()), 0.02f);
    EXPECT_LT(Quaternion::Angle(rightHand->rotation(), hook->handPivot()->rotation()), 2.0f);
    // The grip rides on the weapon in the right hand: the left hand meets it where the right
    // hand has put it, not where the animation had it.
    EXPECT_LT(Vector3::Distance(leftHand->position(), Grip()->position()), 0.02f);
}

TEST_F(AnimatorHookTest, TheDisplayPoseHoldsTheWeaponAtTheShoulder) {
    hook->Deact();
    hook->EquipWeaponMain(rw);
    EXPECT_TRUE(hook->isLobby);
    EXPECT_EQ(hook->aimPivot->parent(), root->transform());
    EXPECT_LT(Quaternion::Angle(hook->aimPivot->localRotation(), Quaternion::Euler(0, 180, 0)),
              0.01f);
    // Checked before any tick has run: EquipWeaponMain sets the pose and both weights at once
    // instead of easing towards them.
    ExpectPose(*hook->rh_target, kMain);
    EXPECT_EQ(hook->mainHandWeight(), 1.0f);
    EXPECT_EQ(hook->offHandWeight(), 1.0f);
    st->inp.lookPosition = {50, 0, 0};
    st->states.canShot = true;
    // This point is directly behind the body, far beyond the 55 degree limit, so the normal rig
    // would clear canShot on the next tick.
    st->inp.aimPosition = {0, 0, -100};
    Ticks(3);
    EXPECT_LT(Vector3::Distance(hook->aimPivot->position(), hook->shoulder->position()), 1e-4f);
    EXPECT_LT(Quaternion::Angle(hook->aimPivot->localRotation(), Quaternion::Euler(0, 180, 0)),
              0.01f)
        << "no aiming in the display pose";
    ExpectPose(*hook->handPivot(), kMain);
    EXPECT_TRUE(st->states.canShot) << "the display pose does not judge the aim";
}

TEST_F(AnimatorHookTest, DestroyRemovesTheRigAndTheModelsEndTakesItsPivot) {
    Transform* pivot = hook->aimPivot.get();
    Ref<GameObject> pivotObject = pivot->gameObject();
    hook->Destroy();
    // The Ref turns empty once its object is gone, and the frame gives the destruction time to
    // happen.
    Frames(1);
    EXPECT_FALSE(pivotObject);
    EXPECT_FALSE(hook->aimPivot);
    EXPECT_EQ(hook->handPivot(), nullptr);

    // Destroy leaves the component usable, so the same hook can be initialised again.
    hook->Init(*st);
    hook->EquipWeaponMain(rw);
    Ref<GameObject> displayed = hook->aimPivot->gameObject();
    // The display pivot hangs under the root, not under the model, so destroying the model does
    // not remove it through the hierarchy; the hook has to take it along.
    Object::Destroy(st->activeModel.get());
    Frames(2);
    EXPECT_FALSE(displayed) << "the display pivot under the root goes with the body";
}

}  // namespace
}  // namespace kravix
