/*
 * Tests inverse kinematics at three levels: `SolveTwoBone` on plain points, `ApplyTwoBoneIK` on a
 * small chain of transforms, and hand and look-at goals set through an `Animator` on a full body.
 * The animator tests attach a component whose `OnAnimatorIK` passes on targets and weights, so a
 * test changes that component's fields and calls `Tick(0.0f)` to see the result without moving
 * time. Their controllers are inline JSON with `ikPass` on and a single idle state.
 */
#include <ostream>

#include "engine/anim/IKSolvers.h"
#include "tests/engine/anim/AnimTestUtil.h"

namespace kravix {
namespace {

// A right arm in its own objects: shoulder at the origin, elbow 0.3 out, hand 0.25 further,
// bent a little with the elbow down.
class ArmTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        upper = GameObject::Create("upper")->transform();
        lower = GameObject::Create("lower", upper)->transform();
        hand = GameObject::Create("hand", lower)->transform();
        lower->SetLocalPosition({0.3f, 0, 0});
        hand->SetLocalPosition({0.25f, 0, 0});
        Bend();
    }
    // Turned by -20 degrees, the elbow lands near (0.28, -0.10); the forearm then points 20
    // degrees up and brings the hand to about (0.52, -0.02). The elbow is thus below the line to
    // the hand, which gives the solver a clear bend side.
    void Bend() {
        upper->SetLocalRotation(Quaternion::Euler(0, 0, -20));
        lower->SetLocalRotation(Quaternion::Euler(0, 0, 40));
    }
    // Which side of the shoulder-hand line the elbow sits on.
    Vector3 ElbowSide() const {
        const Vector3 a = upper->position();
        const Vector3 line = (hand->position() - a).normalized();
        const Vector3 e = lower->position() - a;
        // Takes away the part of the elbow's offset that runs along the line and keeps the
        // direction of the rest. An elbow exactly on the line would leave no direction.
        return (e - line * Vector3::Dot(e, line)).normalized();
    }
    Transform* upper = nullptr;
    Transform* lower = nullptr;
    Transform* hand = nullptr;
    const Vector3 hint{0, -1, 0};
};

TEST_F(ArmTest, ReachableTargetsAreReachedWithinAMillimetre) {
    // The arm spans distances from 0.3 - 0.25 = 0.05 to 0.3 + 0.25 = 0.55. The targets include one
    // near each end, about 0.09 and 0.54 away.
    const Vector3 targets[] = {{0.4f, 0.1f, 0.2f},    {0.1f, -0.3f, 0.3f}, {0.5f, 0.0f, 0.0f},
                               {0.05f, 0.05f, 0.06f}, {-0.2f, 0.3f, 0.1f}, {0.0f, -0.54f, 0.0f}};
    for (const Vector3& t : targets) {
        Bend();
        ApplyTwoBoneIK(*upper, *lower, *hand, t, hint);
        EXPECT_LT(Vector3::Distance(hand->position(), t), 1e-3f) << t.x << " " << t.y << " " << t.z;
        // The bones keep their lengths.
        EXPECT_NEAR(Vector3::Distance(upper->position(), lower->position()), 0.3f, 1e-4f);
        EXPECT_NEAR(Vector3::Distance(lower->position(), hand->position()), 0.25f, 1e-4f);
    }
}

TEST_F(ArmTest, UnreachableTargetsStretchTowardsThemWithoutFlippingTheElbow) {
    const Vector3 before = ElbowSide();
    ASSERT_LT(before.y, 0.0f);  // elbow down
    // Walk the target out from inside the reach to twice the arm's length.
    for (float d = 0.3f; d <= 1.1f; d += 0.05f) {
        const Vector3 target = Vector3{1, 0.2f, 0.1f}.normalized() * d;
        // There is no `Bend` between steps: each solve starts from the last result, as it would
        // when following a moving target.
        ApplyTwoBoneIK(*upper, *lower, *hand, target, hint);
        const Vector3 side = ElbowSide();
        EXPECT_GT(Vector3::Dot(side, before), 0.0f) << "elbow flipped at " << d;
        // 0.55 is the exact limit, where rounding decides whether the target is reached, so the
        // stretch is checked from the next step, 0.6.
        if (d > 0.56f) {
            // Stretched straight at the target as far as the arm goes.
            const Vector3 reached = hand->position();
            EXPECT_NEAR(reached.magnitude(), 0.55f, 1e-3f);
            EXPECT_LT(Vector3::Angle(reached, target), 0.1f);
        }
    }
}

TEST(TwoBoneSolverTest, ReportsReachAndKeepsTheBendSide) {
    const Vector3 root{0, 0, 0}, mid{0.2f, -0.1f, 0}, tip{0.4f, 0, 0};
    // Both bones are about 0.224 long, so the chain reaches 0.447; this target is 0.316 away.
    const auto near = SolveTwoBone(root, mid, tip, {0.3f, 0.1f, 0}, {0, 0, 1});
    EXPECT_TRUE(near.reached);
    EXPECT_LT(Vector3::Distance(near.tip, {0.3f, 0.1f, 0}), 1e-5f);
    const auto far = SolveTwoBone(root, mid, tip, {3, 0, 0}, {0, 0, 1});
    EXPECT_FALSE(far.reached);
    EXPECT_LT(far.mid.y, 0.0f);  // the current bend, not the hint
    // A straight chain takes its side from the hint.
    const auto straight = SolveTwoBone(root, {0.2f, 0, 0}, tip, {0.3f, 0, 0}, {0, 0, 1});
    // Two bones of 0.2 brought to 0.3 must bend, moving the middle joint about 0.13 aside, and the
    // hint points that along +z.
    EXPECT_GT(straight.mid.z, 0.0f);
    // Folded onto itself the chain stops at its shortest reach instead of breaking.
    const auto folded = SolveTwoBone(root, mid, tip, root, {0, 0, 1});
    // A target on the root gives no direction to aim along; dividing by that zero length would
    // show up here as NaN.
    EXPECT_FALSE(std::isnan(folded.tip.x));
}

// Goals through the animator on the soldier's body: weights blend towards them.
class HandGoalTest : public AnimTest {
  protected:
    void SetUp() override {
        AnimTest::SetUp();
        anim = MakeBody(ControllerFrom(R"({"layers": [{"name": "Base", "ikPass": true,
            "states": [{"name": "idle"}]}]})"));
        hand = anim->GetBoneTransform(HumanBodyBones::RightHand);
        anim->Tick(0.0f);
        // The pose without a goal, taken before a `GoalRig` exists, is what the blends are
        // measured against.
        animated = hand->position();
        animatedRotation = hand->rotation();
    }
    // Adds a new rig on each call, so a test calls it once and afterwards changes `rig` directly.
    void Solve(float positionWeight, float rotationWeight) {
        rig = anim->gameObject()->AddComponent<GoalRig>();
        rig->positionWeight = positionWeight;
        rig->rotationWeight = rotationWeight;
        anim->Tick(0.0f);
    }
    class GoalRig : public Component, public AnimatorCallbacks {
      public:
        void OnAnimatorIK(int) override {
            auto* a = gameObject()->GetComponent<Animator>();
            // Same numbers as `goal` in the fixture; a nested class has no fixture object to read
            // it from, so change both together.
            a->SetIKPosition(AvatarIKGoal::RightHand, {0.3f, 1.2f, 0.3f});
            a->SetIKRotation(AvatarIKGoal::RightHand, Quaternion::Euler(0, 90, 0));
            a->SetIKPositionWeight(AvatarIKGoal::RightHand, positionWeight);
            a->SetIKRotationWeight(AvatarIKGoal::RightHand, rotationWeight);
        }
        float positionWeight = 0.0f;
        float rotationWeight = 0.0f;
    };
    Animator* anim = nullptr;
    Transform* hand = nullptr;
    GoalRig* rig = nullptr;
    Vector3 animated;
    Quaternion animatedRotation;
    const Vector3 goal{0.3f, 1.2f, 0.3f};
};

TEST_F(HandGoalTest, FullWeightReachesTheGoal) {
    Solve(1.0f, 1.0f);
    EXPECT_LT(Vector3::Distance(hand->position(), goal), 1e-3f);
    EXPECT_LT(Quaternion::Angle(hand->rotation(), Quaternion::Euler(0, 90, 0)), 0.1f);
}

TEST_F(HandGoalTest, PartialWeightsBlendBetweenAnimationAndGoal) {
    Solve(0.5f, 0.0f);
    EXPECT_LT(Vector3::Distance(hand->position(), Vector3::Lerp(animated, goal, 0.5f)), 1e-3f);
    rig->positionWeight = 0.0f;
    rig->rotationWeight = 0.5f;
    anim->Tick(0.0f);
    // Back at the animated position: the half step from the previous `Tick` must not linger or
    // build up.
    EXPECT_LT(Vector3::Distance(hand->position(), animated), 1e-5f);
    const Quaternion wanted = Quaternion::Euler(0, 90, 0);
    const float total = Quaternion::Angle(animatedRotation, wanted);
    // Makes sure the turn is large enough for its half to stand well apart from no turn and a full
    // turn.
    ASSERT_GT(total, 45.0f);
    EXPECT_NEAR(Quaternion::Angle(hand->rotation(), wanted), total * 0.5f, 0.1f);
}

TEST_F(HandGoalTest, ZeroWeightsLeaveTheHandAlone) {
    Solve(0.0f, 0.0f);
    EXPECT_LT(Vector3::Distance(hand->position(), animated), 1e-5f);
    EXPECT_LT(Quaternion::Angle(hand->rotation(), animatedRotation), 0.01f);
}

class LookAtTest : public AnimTest {
  protected:
    void SetUp() override {
        AnimTest::SetUp();
        anim = MakeBody(ControllerFrom(R"({"layers": [{"name": "Base", "ikPass": true,
            "states": [{"name": "idle"}]}]})"));
        head = anim->GetBoneTransform(HumanBodyBones::Head);
        spine = anim->GetBoneTransform(HumanBodyBones::Spine);
        rig = anim->gameObject()->AddComponent<LookRig>();
    }
    class LookRig : public Component, public AnimatorCallbacks {
      public:
        void OnAnimatorIK(int) override {
            auto* a = gameObject()->GetComponent<Animator>();
            a->SetLookAtWeight(weight, body, 1.0f, 1.0f, clamp);
            a->SetLookAtPosition(target);
        }
        Vector3 target;
        float weight = 1.0f, body = 0.0f, clamp = 0.0f;
    };
    // Angle of the head's facing from the body's.
    float HeadTurn() const { return Vector3::Angle(head->forward(), Vector3::forward()); }
    float ToTarget() const {
        return Vector3::Angle(head->forward(), rig->target - head->position());
    }
    Animator* anim = nullptr;
    Transform* head = nullptr;
    Transform* spine = nullptr;
    LookRig* rig = nullptr;
};

TEST_F(LookAtTest, HeadTurnsOntoATargetWithinReach) {
    rig->target = head->position() + Quaternion::Euler(-10, 30, 0) * Vector3::forward() * 5.0f;
    anim->Tick(0.0f);
    EXPECT_LT(ToTarget(), 0.5f);
    EXPECT_LT(Quaternion::Angle(spine->localRotation(), Quaternion::identity()), 0.01f);
}

TEST_F(LookAtTest, BodyWeightSharesTheTurnWithTheSpine) {
    rig->body = 0.3f;
    rig->target = head->position() + Vector3::right() * 5.0f;
    anim->Tick(0.0f);
    EXPECT_LT(ToTarget(), 0.5f);
    const float spineTurn = Quaternion::Angle(spine->localRotation(), Quaternion::identity());
    EXPECT_GT(spineTurn, 5.0f);
    // The target is 90 degrees to the side, so a body weight of 0.3 stands for 27 degrees. The
    // spine bone must take less than 0.6 of that, 16.2 degrees, while the head still ends on the
    // target.
    EXPECT_LT(spineTurn, 27.0f * 0.6f);
}

struct ClampCase {
    float clamp;
    // Largest turn in degrees: 180 - 90 * clamp in the three cases, so 0.5 gives 135.
    float limit;
    friend std::ostream& operator<<(std::ostream& o, const ClampCase& c) {
        return o << "clamp " << c.clamp;
    }
};

class LookAtClampTest : public LookAtTest, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(LookAtClampTest, TargetsBehindAreClampedToTheLimit) {
    rig->clamp = GetParam().clamp;
    rig->target = head->position() + Quaternion::Euler(0, 160, 0) * Vector3::forward() * 5.0f;
    anim->Tick(0.0f);
    // The target is 160 degrees round, so clamps of 1 and 0.5 stop at 90 and 135, while clamp 0
    // allows the full 160.
    EXPECT_NEAR(HeadTurn(), std::min(GetParam().limit, 160.0f), 0.5f);
    EXPECT_NEAR(LookAtLimitDegrees(GetParam().clamp), GetParam().limit, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Clamp, LookAtClampTest,
                         ::testing::Values(ClampCase{1.0f, 90.0f}, ClampCase{0.5f, 135.0f},
                                           ClampCase{0.0f, 180.0f}));

TEST_F(LookAtTest, WeightScalesTheTurn) {
    rig->weight = 0.5f;
    rig->target = head->position() + Quaternion::Euler(0, 40, 0) * Vector3::forward() * 5.0f;
    anim->Tick(0.0f);
    EXPECT_NEAR(HeadTurn(), 20.0f, 0.5f);
    rig->weight = 0.0f;
    anim->Tick(0.0f);
    // The turn must vanish with the weight, not stay from the tick before.
    EXPECT_NEAR(HeadTurn(), 0.0f, 0.01f);
}

}  // namespace
}  // namespace kravix
