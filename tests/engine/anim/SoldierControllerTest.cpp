/*
 * Drives the soldier's animation controller on a built body and checks which state a layer is in
 * and what pose results. The fixture builds a default body and keeps its `Animator`; the tests set
 * parameters or call `Play` and `CrossFade`, then step time with `Tick`. Parameters and states
 * carry over between ticks, so the order of steps within a test matters. States on different
 * layers play at the same time, which the reset test relies on.
 */
#include <cmath>

#include "tests/engine/anim/AnimTestUtil.h"

namespace kravix {
namespace {

class SoldierControllerTest : public AnimTest {
  protected:
    void SetUp() override {
        AnimTest::SetUp();
        body = BuildSoldierBody({}, nullptr);
        ASSERT_TRUE(body);
        anim = body->GetComponent<Animator>();
    }
    // Adds up the numbers of a bone so that one check covers them: a NaN or infinity in any of
    // them leaves the sum NaN or infinite.
    bool PoseIsFinite() {
        for (int i = 0; i < kHumanBoneCount; ++i) {
            const Transform* t = anim->GetBoneTransform(static_cast<HumanBodyBones>(i));
            const Quaternion q = t->localRotation();
            const Vector3 p = t->position();
            if (!std::isfinite(q.x + q.y + q.z + q.w + p.x + p.y + p.z)) return false;
        }
        return true;
    }
    GameObject* body = nullptr;
    Animator* anim = nullptr;
};

TEST_F(SoldierControllerTest, HoldsEveryStateTheSoldierPlaysOnItsLayer) {
    // States that the controller leaves by a bool hold while it is set.
    const struct {
        const char* state;
        int layer;
        const char* holdingBool;
    } states[] = {
        {"move", 0, nullptr},       {"sprint", 0, "sprint"},     {"crouch", 0, "crouch"},
        {"jump", 0, "jump"},        {"tPose", 0, nullptr},       {"main", 0, nullptr},
        {"no slide", 1, nullptr},   {"slide", 1, "slide"},       {"no", 2, nullptr},
        {"grenade", 2, nullptr},    {"grenadeRun", 2, "sprint"}, {"resIdle", 2, nullptr},
        {"gd", 2, nullptr},         {"gdAct", 2, nullptr},       {"bombRh", 2, nullptr},
        {"no1", 3, nullptr},        {"res", 3, nullptr},         {"bomb1", 3, nullptr},
        {"no def", 4, nullptr},     {"bomb", 4, nullptr},        {"empty", 5, nullptr},
        {"reload", 5, "reload"},    {"lh_rifle", 6, nullptr},    {"lh_pistol", 6, nullptr},
        {"lh_shotgun", 6, nullptr}, {"lh_sniper", 6, nullptr},   {"lh_smg", 6, nullptr},
        {"lh_mg", 6, nullptr},      {"lh_tool", 6, nullptr},     {"lh_grenade", 6, nullptr},
        {"bombH", 6, nullptr},
    };
    for (const auto& s : states) {
        EXPECT_TRUE(anim->HasState(s.layer, StringToHash(s.state))) << s.state;
        // Sets the row's own bool and clears the rest, so nothing carries over from the row
        // before. The null check comes first because a null name must not reach the `string_view`
        // comparison.
        for (const char* b : {"sprint", "crouch", "jump", "slide", "reload"})
            anim->SetBool(b, s.holdingBool && std::string_view(b) == s.holdingBool);
        // No layer is given, so the animator has to find the one that holds the state. The 0.3
        // seconds below give an unwanted transition time to show.
        anim->Play(s.state);
        anim->Tick(0.3f);
        EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(s.layer).IsName(s.state)) << s.state;
        EXPECT_TRUE(PoseIsFinite()) << s.state;
    }
    EXPECT_EQ(anim->GetLayerIndex("LeftHand"), 6);
}

TEST_F(SoldierControllerTest, LocomotionStepsFollowTheSticksAndSprint) {
    int steps = 0, fast = 0;
    // Counts an event by the weight of the clip that fired it, so faint clips in a blend add no
    // steps.
    anim->AddEventHandler("Step", [&](const AnimationEvent&, const AnimatorClipInfo& i) {
        if (i.weight > 0.3f) ++steps;
    });
    anim->AddEventHandler("StepFast", [&](const AnimationEvent&, const AnimatorClipInfo& i) {
        if (i.weight > 0.5f) ++fast;
    });
    // Standing still makes no step sounds.
    for (int i = 0; i < 120; ++i)
        anim->Tick(1.0f / 60.0f);
    EXPECT_EQ(steps, 0);
    for (int i = 0; i < 120; ++i) {
        // The value eases towards 1 with a damping time of 0.15, so it has to be set again on each
        // frame.
        anim->SetFloat("vertical", 1.0f, 0.15f, 1.0f / 60.0f);
        anim->Tick(1.0f / 60.0f);
    }
    EXPECT_GE(steps, 3);
    anim->SetBool("sprint", true);
    for (int i = 0; i < 84; ++i)
        anim->Tick(1.0f / 60.0f);
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("sprint"));
    EXPECT_GE(fast, 3);
    // Crouching lowers the hips.
    const float standing = anim->GetBoneTransform(HumanBodyBones::Hips)->position().y;
    // The height above was read at the end of the sprint, so the drop is measured against that
    // pose.
    anim->SetBool("sprint", false);
    anim->SetBool("crouch", true);
    for (int i = 0; i < 60; ++i)
        anim->Tick(1.0f / 60.0f);
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("crouch"));
    EXPECT_LT(anim->GetBoneTransform(HumanBodyBones::Hips)->position().y, standing - 0.25f);
}

TEST_F(SoldierControllerTest, ResetStatesPlayedTogetherLeaveEachLayerNeutral) {
    // These four sit on layers 4, 3, 2 and 6. The second of frames that follows is well past the
    // 0.2 second fades, so the resets do not start in the middle of one.
    anim->CrossFade("bomb", 0.2f);
    anim->CrossFade("bomb1", 0.2f);
    anim->CrossFade("bombRh", 0.2f);
    anim->CrossFade("bombH", 0.2f);
    for (int i = 0; i < 60; ++i)
        anim->Tick(1.0f / 60.0f);
    for (const char* s : {"empty", "no", "no def", "no1"})
        anim->Play(s);
    anim->Play("lh_rifle", 6);
    // One zero-length tick has to apply the five `Play` calls together, each on its own layer.
    anim->Tick(0.0f);
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(2).IsName("no"));
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(3).IsName("no1"));
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(4).IsName("no def"));
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(5).IsName("empty"));
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(6).IsName("lh_rifle"));
    // Standing again: the hips are back at their standing height.
    EXPECT_GT(anim->GetBoneTransform(HumanBodyBones::Hips)->position().y, 0.9f);
}

TEST_F(SoldierControllerTest, TPoseByZeroTimeThenDisabledHoldsTheRestPose) {
    for (int i = 0; i < 30; ++i)
        anim->Tick(1.0f / 60.0f);
    // `Play` and the zero tick come before disabling, so the rest pose is written while the
    // animator is still enabled. The frames afterwards must not change it, and comparing with
    // identity leaves no room for a remainder of the earlier pose.
    anim->Play("tPose");
    anim->Tick(0.0f);
    anim->SetEnabled(false);
    Frames(5);
    for (int i = 0; i < kHumanBoneCount; ++i)
        EXPECT_EQ(anim->GetBoneTransform(static_cast<HumanBodyBones>(i))->localRotation(),
                  Quaternion::identity())
            << BoneName(static_cast<HumanBodyBones>(i));
}

}  // namespace
}  // namespace kravix
