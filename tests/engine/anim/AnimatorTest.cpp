/*
 * Drives an Animator through a small JSON controller and checks the states, bone rotations, events
 * and callbacks that come out. A typical test sets parameters or asks for a state, advances time
 * by hand with Tick, then reads the state info or a bone's local rotation. Tick(0) applies a
 * change without moving time, which keeps the expected angles exact. Where the engine's own update
 * order matters, Frames runs whole frames instead. The last tests need no body: they check how
 * controllers are parsed and loaded.
 */
#include <ostream>
#include <vector>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/MonoBehaviour.h"
#include "tests/engine/anim/AnimTestUtil.h"

namespace kravix {
namespace {

// Spine bends forward over a second in "bend"; "twist" holds a turn; "wave" raises the left arm
// (and would bend the spine, which the arm layer's mask keeps out).
const char* kController = R"({
  "clips": [
    {"name": "bend", "length": 1, "keys": [
      {"t": 0, "rot": {"Spine": [0, 0, 0]}}, {"t": 1, "rot": {"Spine": [90, 0, 0]}}]},
    {"name": "twist", "length": 2, "keys": [{"t": 0, "rot": {"Spine": [0, 60, 0]}}]},
    {"name": "wave", "length": 1, "keys": [
      {"t": 0, "rot": {"LeftUpperArm": [0, 0, 80], "Spine": [0, 0, 45]}}]},
    {"name": "steps", "length": 1, "keys": [{"t": 0, "rot": {"Hips": [0, 0, 0]}}],
     "events": [{"t": 0.5, "function": "Step"}]},
    {"name": "still", "length": 1, "keys": [{"t": 0, "rot": {"Hips": [0, 0, 0]}}]}
  ],
  "parameters": [
    {"name": "speed", "type": "float"},
    {"name": "side", "type": "float"},
    {"name": "go", "type": "bool"},
    {"name": "kick", "type": "trigger"},
    {"name": "wType", "type": "int"}
  ],
  "layers": [
    {"name": "Base", "default": "bend", "ikPass": true, "states": [
      {"name": "bend", "clip": "bend"},
      {"name": "twist", "clip": "twist", "loop": true},
      {"name": "walk", "loop": true, "blend": {"x": "side", "y": "speed", "children": [
        {"clip": "still", "at": [0, 0]}, {"clip": "steps", "at": [0, 1]}]}},
      {"name": "kicked", "clip": "twist"},
      {"name": "pistol", "clip": "twist"}
    ], "transitions": [
      {"from": "bend", "to": "twist", "duration": 0.5, "conditions": [{"param": "go", "mode": "if"}]},
      {"from": "*", "to": "kicked", "duration": 0, "conditions": [{"param": "kick", "mode": "if"}]},
      {"from": "kicked", "to": "bend", "duration": 0, "exitTime": 1},
      {"from": "twist", "to": "pistol", "duration": 0,
       "conditions": [{"param": "wType", "mode": "equals", "threshold": 5}]}
    ]},
    {"name": "Arm", "weight": 0.5, "mask": ["leftArm"], "default": "none", "states": [
      {"name": "none"},
      {"name": "wave", "clip": "wave"}
    ]}
  ]
})";

// Gives each test a new body running kController, with layer 0 ("Base") in "bend" and layer 1
// ("Arm") in the empty state "none". The base SetUp runs before the body is built, and the bones
// are looked up through the animator, so they come last. The three pointers are borrowed; the
// fixture never deletes them.
class AnimatorTest : public AnimTest {
  protected:
    void SetUp() override {
        AnimTest::SetUp();
        anim = MakeBody(ControllerFrom(kController));
        spine = anim->GetBoneTransform(HumanBodyBones::Spine);
        arm = anim->GetBoneTransform(HumanBodyBones::LeftUpperArm);
    }
    Animator* anim = nullptr;
    Transform* spine = nullptr;
    Transform* arm = nullptr;
};

TEST_F(AnimatorTest, NameHashIsFnv1aAndTheSameEverywhere) {
    // Compiles only while StringToHash can be evaluated at compile time. The expected hashes here
    // are signed, which is why some are negative.
    static_assert(StringToHash("") == -2128831035);
    EXPECT_EQ(StringToHash("jump"), -1489019891);
    EXPECT_EQ(StringToHash("res"), 804546073);
    EXPECT_EQ(StringToHash("gd"), 991980614);
    EXPECT_EQ(StringToHash("gdAct"), 2034462994);
    EXPECT_NE(StringToHash("gd"), StringToHash("gdAct"));
}

TEST_F(AnimatorTest, DefaultStateAdvancesWithTime) {
    // Half of the one-second clip: the spine turns from 0 to 90 degrees, so it stands at 45.
    anim->Tick(0.5f);
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("bend"));
    EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-5f);
    EXPECT_NEAR(AngleBetween(spine->localRotation(), Quaternion::Euler(45, 0, 0)), 0.0f, 0.1f);
    // A clip that does not loop holds its last pose.
    anim->Tick(2.0f);
    EXPECT_NEAR(AngleBetween(spine->localRotation(), Quaternion::Euler(90, 0, 0)), 0.0f, 0.1f);
}

TEST_F(AnimatorTest, PlaySwitchesAtOnceAndZeroTimeAppliesIt) {
    anim->Tick(0.3f);
    anim->Play("twist");
    anim->Tick(0.0f);
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("twist"));
    EXPECT_FALSE(anim->IsInTransition(0));
    // The 0.3 s spent in "bend" is not carried over; "twist" starts from its beginning.
    EXPECT_EQ(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
    EXPECT_NEAR(AngleBetween(spine->localRotation(), Quaternion::Euler(0, 60, 0)), 0.0f, 0.1f);
    // Playing the current state again keeps its time; an explicit time moves it.
    anim->Tick(0.5f);
    anim->Play("twist");
    // 0.5 s of the two-second "twist" is 0.25 in normalized time. Had Play restarted the state,
    // this would be 0.
    EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f, 1e-5f);
    anim->Play("bend", 0, 0.5f);
    anim->Tick(0.0f);
    EXPECT_NEAR(AngleBetween(spine->localRotation(), Quaternion::Euler(45, 0, 0)), 0.0f, 0.1f);
}

TEST_F(AnimatorTest, PlayFindsTheLayerOrRefusesAWrongOne) {
    Log::Capture log;
    anim->Play("wave");
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(1).IsName("wave"));
    // "wave" was found on layer 1 without naming a layer, but a named layer is the only one
    // searched. "twist" exists only on layer 0, so this call logs a warning and leaves both layers
    // as they were.
    anim->Play("twist", 1);
    EXPECT_EQ(LinesWith(log, "no state"), 1u);
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("bend"));
    anim->Play("nowhere");
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(1).IsName("wave"));
}

TEST_F(AnimatorTest, CrossFadeBlendsOverTheNormalizedDuration) {
    // Starts "bend" at its end, where it holds 90 degrees. "twist" has a single key, so both ends
    // of the blend stand still and only the fade weight moves the spine.
    anim->Play("bend", 0, 1.0f);
    anim->Tick(0.0f);
    // Half of the one-second "bend": the blend takes 0.5 s.
    anim->CrossFade("twist", 0.5f);
    anim->Tick(0.25f);
    EXPECT_TRUE(anim->IsInTransition(0));
    // During a fade the current state is already the destination, not the state being left.
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("twist"));
    const Quaternion from = Quaternion::Euler(90, 0, 0);
    const Quaternion to = Quaternion::Euler(0, 60, 0);
    const Quaternion half = Quaternion::Slerp(from, to, 0.5f);
    EXPECT_NEAR(AngleBetween(spine->localRotation(), half), 0.0f, 0.2f);
    anim->Tick(0.25f);
    EXPECT_FALSE(anim->IsInTransition(0));
    EXPECT_NEAR(AngleBetween(spine->localRotation(), to), 0.0f, 0.1f);
    // Cross-fading to the state already playing changes nothing.
    anim->CrossFade("twist", 0.5f);
    EXPECT_FALSE(anim->IsInTransition(0));
}

TEST_F(AnimatorTest, LayersBlendByWeightUnderTheirMask) {
    anim->Tick(0.0f);
    // Taken while the arm layer is in its empty state, so this is the arm without any wave.
    const Quaternion armRest = arm->localRotation();
    anim->Play("wave");
    anim->Tick(0.0f);
    // Layer weight 0.5: half way to the wave; the spine is outside the arm mask.
    EXPECT_NEAR(AngleBetween(arm->localRotation(), armRest), 40.0f, 0.2f);
    EXPECT_NEAR(AngleBetween(spine->localRotation(), Quaternion::identity()), 0.0f, 0.1f);
    anim->SetLayerWeight(1, 1.0f);
    anim->Tick(0.0f);
    EXPECT_NEAR(AngleBetween(arm->localRotation(), Quaternion::Euler(0, 0, 80)), 0.0f, 0.1f);
    // An empty state lets the layers below show through, and fading into it fades the layer out.
    anim->CrossFade("none", 0.5f);
    // "wave" lasts one second, so the fade takes 0.5 s. Half way through, the layer at weight 1
    // counts half: 80 degrees become 40.
    anim->Tick(0.25f);
    EXPECT_NEAR(AngleBetween(arm->localRotation(), armRest), 40.0f, 0.2f);
    anim->Tick(0.5f);
    EXPECT_NEAR(AngleBetween(arm->localRotation(), armRest), 0.0f, 0.1f);
    // The base layer always counts fully.
    anim->SetLayerWeight(0, 0.0f);
    EXPECT_EQ(anim->GetLayerWeight(0), 1.0f);
    EXPECT_EQ(anim->GetLayerIndex("Arm"), 1);
}

TEST_F(AnimatorTest, DampedFloatsApproachTheTargetWithoutOvershoot) {
    const float dt = 1.0f / 60.0f;
    anim->SetFloat("speed", 1.0f, 0.15f, dt);
    const float first = anim->GetFloat("speed");
    EXPECT_GT(first, 0.0f);
    // A plain exponential step would move 1 - e^(-dt / 0.15), about 0.105, in the first frame. The
    // limit of 0.1 therefore asks for a gentler start.
    EXPECT_LT(first, 0.1f);
    float last = first;
    // Starts at 1 because the first step is already done: 60 steps make one second, more than six
    // times the damping time.
    for (int i = 1; i < 60; ++i) {
        anim->SetFloat("speed", 1.0f, 0.15f, dt);
        const float v = anim->GetFloat("speed");
        EXPECT_GE(v, last);
        EXPECT_LE(v, 1.0f);
        last = v;
    }
    EXPECT_GT(last, 0.99f);
    // No frame time, no movement; the plain setter jumps.
    anim->SetFloat("speed", 0.0f, 0.15f, 0.0f);
    EXPECT_EQ(anim->GetFloat("speed"), last);
    anim->SetFloat("speed", -0.5f);
    EXPECT_EQ(anim->GetFloat("speed"), -0.5f);
}

TEST_F(AnimatorTest, ParametersOfTheWrongNameOrTypeWarnOnce) {
    Log::Capture log;
    anim->SetFloat("missing", 1.0f);
    anim->SetFloat("missing", 2.0f);
    EXPECT_EQ(LinesWith(log, "no parameter"), 1u);
    anim->SetBool("speed", true);
    // A parameter of another type counts as missing: "speed" is a float, so SetBool adds a second
    // warning and changes nothing that GetBool can see.
    EXPECT_EQ(LinesWith(log, "no parameter"), 2u);
    EXPECT_FALSE(anim->GetBool("speed"));
    anim->SetInteger("wType", 3);
    EXPECT_EQ(anim->GetInteger("wType"), 3);
}

TEST_F(AnimatorTest, TransitionsFollowBoolsTriggersIntsAndExitTimes) {
    // "go" is never cleared in this test, and as a bool it is not used up by the transition as a
    // trigger is.
    anim->SetBool("go", true);
    anim->Tick(0.1f);
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("twist"));
    EXPECT_TRUE(anim->IsInTransition(0));
    anim->Tick(0.5f);
    EXPECT_FALSE(anim->IsInTransition(0));
    anim->SetInteger("wType", 4);
    anim->Tick(0.1f);
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("twist"));
    anim->SetInteger("wType", 5);
    anim->Tick(0.1f);
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("pistol"));
    // A trigger fires one transition and is used up.
    anim->SetTrigger("kick");
    anim->Tick(0.1f);
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("kicked"));
    // "kicked" leaves by its exit time, and the spent trigger does not bring it back.
    anim->Tick(1.0f);
    anim->Tick(1.0f);
    anim->Tick(0.0f);
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("bend"));
}

TEST_F(AnimatorTest, DisabledAnimatorsPoseNothing) {
    anim->SetEnabled(false);
    // A disabled animator still accepts Play. The bones stay untouched, but the request is kept
    // and shows in the first Tick after enabling.
    anim->Play("twist");
    anim->Tick(0.5f);
    EXPECT_EQ(spine->localRotation(), Quaternion::identity());
    Frames(10);
    EXPECT_EQ(spine->localRotation(), Quaternion::identity());
    anim->SetEnabled(true);
    anim->Tick(0.0f);
    EXPECT_NEAR(AngleBetween(spine->localRotation(), Quaternion::Euler(0, 60, 0)), 0.0f, 0.1f);
}

TEST_F(AnimatorTest, TheEngineTicksEnabledAnimatorsEachFrame) {
    // 30 frames of 1/60 s are half of "bend". The next 30 run while the object is inactive and
    // must add nothing; otherwise the time would reach 1.
    Frames(30, 1.0f / 60.0f);
    EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-3f);
    anim->gameObject()->SetActive(false);
    Frames(30, 1.0f / 60.0f);
    anim->gameObject()->SetActive(true);
    EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-3f);
}

struct StepCase {
    float speed;
    bool sounds;
    // Lets GoogleTest print the case by its speed instead of as raw bytes.
    friend std::ostream& operator<<(std::ostream& o, const StepCase& c) {
        return o << "speed " << c.speed;
    }
};

// Joins the animator fixture with GetParam(), so a TEST_P body can use both.
class StepWeightTest : public AnimatorTest, public ::testing::WithParamInterface<StepCase> {};

// The footstep rule: a step sounds only when its clip weighs more than 0.3.
TEST_P(StepWeightTest, EventsCarryTheirClipWeight) {
    std::vector<float> weights;
    int sounded = 0;
    // The handler holds references to the test's locals, so it must not run after the test body
    // ends.
    anim->AddEventHandler("Step", [&](const AnimationEvent& e, const AnimatorClipInfo& info) {
        EXPECT_EQ(e.functionName, "Step");
        EXPECT_EQ(info.clip->name, "steps");
        weights.push_back(info.weight);
        if (info.weight > 0.3f) ++sounded;
    });
    anim->Play("walk");
    // "walk" blends "still" at speed 0 with "steps" at speed 1. With "side" at 0, the weight of
    // "steps" equals the speed, so 0.31 gives 0.31.
    anim->SetFloat("speed", GetParam().speed);
    anim->Tick(0.0f);
    // Passes the step at 0.5 s once and stops before the next one at 1.5 s.
    anim->Tick(0.6f);
    ASSERT_EQ(weights.size(), 1u);
    EXPECT_NEAR(weights[0], GetParam().speed, 1e-6f);
    EXPECT_EQ(sounded, GetParam().sounds ? 1 : 0);
}

// 0.3 is the edge of the rule: its weight must not come out even slightly above 0.3f, or the step
// would sound.
INSTANTIATE_TEST_SUITE_P(Footsteps, StepWeightTest,
                         ::testing::Values(StepCase{0.3f, false}, StepCase{0.31f, true},
                                           StepCase{1.0f, true}));

TEST_F(AnimatorTest, EventsFireOncePerCycleAndNotOnZeroTime) {
    int steps = 0;
    anim->AddEventHandler("Step", [&](const AnimationEvent&, const AnimatorClipInfo&) { ++steps; });
    anim->Play("walk");
    anim->SetFloat("speed", 1.0f);
    anim->Tick(0.0f);
    EXPECT_EQ(steps, 0);
    // 140 frames are about 2.33 s, past the steps at 0.5 and 1.5 s but short of 2.5 s. The
    // three-second tick below then ends at about 5.33 s, before the step at 5.5 s.
    for (int i = 0; i < 140; ++i)
        anim->Tick(1.0f / 60.0f);
    EXPECT_EQ(steps, 2);  // at 0.5 and 1.5 s
    anim->Tick(0.0f);
    EXPECT_EQ(steps, 2);
    // One long frame passes several cycles: 2.5, 3.5 and 4.5 s.
    anim->Tick(3.0f);
    EXPECT_EQ(steps, 5);
}

TEST_F(AnimatorTest, EventsDuringACrossFadeWeighTheFade) {
    std::vector<float> weights;
    anim->AddEventHandler("Step", [&](const AnimationEvent&, const AnimatorClipInfo& info) {
        weights.push_back(info.weight);
    });
    // At speed 1 the blend gives "steps" its full weight, so the reported weights show the fade
    // alone.
    anim->SetFloat("speed", 1.0f);
    anim->Play("twist");
    anim->Tick(0.0f);
    // Two seconds of "twist": a quarter is half a second; the step at 0.5 s falls near its end.
    anim->CrossFade("walk", 0.25f);
    anim->Tick(0.4f);
    anim->Tick(0.2f);
    ASSERT_EQ(weights.size(), 1u);
    EXPECT_NEAR(weights[0], 1.0f, 1e-5f);  // the fade ended at 0.5 s, in this frame
    weights.clear();
    anim->Play("twist");
    // The new fade starts "walk" from its beginning. Had it gone on from 0.6 s, the step at 0.5 s
    // would not fall in the next tick.
    anim->CrossFade("walk", 1.0f);  // two seconds
    anim->Tick(0.55f);
    ASSERT_EQ(weights.size(), 1u);
    // The weight is the fade at the end of the tick, 0.55 / 2 = 0.275, and not the 0.25 it had
    // when the step's time was passed.
    EXPECT_NEAR(weights[0], 0.55f / 2.0f, 1e-4f);
}

// Records the order of the animator's callbacks and where the right hand is at two moments: in the
// IK callback, before the goal is set, and in LateUpdate, when the solved pose should be in place.
// It looks up the Animator on its own object, so it must be added to the animated body.
class Rig : public MonoBehaviour, public AnimatorCallbacks {
  public:
    void OnAnimatorMove() override { calls.push_back("move"); }
    void OnAnimatorIK(int layer) override {
        calls.push_back("ik" + std::to_string(layer));
        Animator* a = gameObject()->GetComponent<Animator>();
        // Must be read before the goal is set, as it stands for the purely animated position.
        handAtIK = a->GetBoneTransform(HumanBodyBones::RightHand)->position();
        a->SetIKPosition(AvatarIKGoal::RightHand, goal);
        a->SetIKPositionWeight(AvatarIKGoal::RightHand, 1.0f);
    }
    void LateUpdate() override {
        handInLate = gameObject()
                         ->GetComponent<Animator>()
                         ->GetBoneTransform(HumanBodyBones::RightHand)
                         ->position();
    }
    std::vector<std::string> calls;
    Vector3 goal{0.35f, 1.3f, 0.35f};
    Vector3 handAtIK;
    Vector3 handInLate;
};

TEST_F(AnimatorTest, RigBehavioursHearMoveThenIKAndSeeThePoseInLateUpdate) {
    Rig* rig = anim->gameObject()->AddComponent<Rig>();
    Frames(1);
    // Only "Base" has "ikPass", so there is one IK call, for layer 0, and it follows the move
    // call.
    EXPECT_EQ(rig->calls, (std::vector<std::string>{"move", "ik0"}));
    // Shows that the animation alone leaves the hand away from the goal, so the next check can
    // pass only if IK moved it.
    EXPECT_GT(Vector3::Distance(rig->handAtIK, rig->goal), 0.05f);
    EXPECT_LT(Vector3::Distance(rig->handInLate, rig->goal), 1e-3f);
    // Goals last one pass: without them the hand goes back to the animation.
    rig->SetEnabled(false);
    Frames(1);
    // Reads the bone directly, because handInLate is not refreshed while the rig is disabled.
    const Vector3 hand = anim->GetBoneTransform(HumanBodyBones::RightHand)->position();
    EXPECT_GT(Vector3::Distance(hand, rig->goal), 0.05f);
}

TEST(AnimatorControllerTest, MalformedControllersAreRefusedWithAReason) {
    // Ends with a comma, so it can be placed between the opening brace and the "layers" of a case.
    const std::string clips = R"("clips": [{"name": "c", "length": 1, "keys": [{"t": 0}]}],)";
    struct Case {
        std::string body;
        std::string reason;
    };
    // Each body must be valid JSON, since the JSON parser throws on broken syntax before the
    // controller code sees it. The reason is only a part of the expected message. For example,
    // keys at 0.5 and then 0.2 run backwards in time and give "must rise".
    const Case cases[] = {
        {R"({"layers": []})", "at least one layer"},
        {R"({"layers": [{"name": "L", "states": [{"name": "s", "clip": "x"}]}]})",
         "unknown clip x"},
        {"{" + clips + R"("layers": [{"name": "L", "states": [{"name": "s", "clip": "c"}],
          "transitions": [{"from": "s", "to": "t", "exitTime": 1}]}]})",
         "no state t"},
        {"{" + clips + R"("layers": [{"name": "L", "states": [{"name": "s"}],
          "transitions": [{"to": "s", "conditions": [{"param": "p"}]}]}]})",
         "unknown parameter p"},
        {R"({"parameters": [{"name": "f", "type": "float"}], "layers": [{"name": "L",
          "states": [{"name": "s"}, {"name": "t"}], "transitions": [{"to": "t",
          "conditions": [{"param": "f", "mode": "if"}]}]}]})",
         "does not fit"},
        {R"({"layers": [{"name": "L", "mask": ["Tail"], "states": [{"name": "s"}]}]})", "Tail"},
        {R"({"layers": [{"name": "L", "states": [{"name": "s"}, {"name": "s"}]}]})", "twice"},
        {R"({"clips": [{"name": "c", "length": 1, "keys": [{"t": 0.5}, {"t": 0.2}]}],
          "layers": [{"name": "L", "states": [{"name": "s"}]}]})",
         "must rise"},
        {R"({"clips": [{"name": "c", "length": 1, "keys": [{"t": 0, "rot": {"Spine": [1, 2]}}]}],
          "layers": [{"name": "L", "states": [{"name": "s"}]}]})",
         "three numbers"},
    };
    for (const Case& c : cases) {
        // An accepted controller gives an empty string, in which no reason is found, so wrong
        // acceptance fails the case too.
        const std::string why = ControllerError(c.body);
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.body << " gave: " << why;
    }
}

TEST(AnimatorControllerTest, AMissingFileLoadsAsNull) {
    Log::Capture log;
    // A missing file is reported by a null result and a log line with its path, so callers must
    // check the pointer.
    EXPECT_FALSE(AnimatorController::Load("anim/nothing-here"));
    EXPECT_GE(LinesWith(log, "anim/nothing-here"), 1u);
}

}  // namespace
}  // namespace kravix
