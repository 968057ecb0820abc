// The menu soldier's rig: a still body that holds its weapon in the display pose.
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/character/rig/AnimatorMain.h"
#include "tests/game/character/rig/RigFixture.h"

namespace kravix {
namespace {

// Adds the component without initialising it, because the first test must disturb the body before
// Init runs. Each test calls Init itself.
class AnimatorMainTest : public RigTest {
  protected:
    void SetUp() override {
        RigTest::SetUp();
        main = st->activeModel->AddComponent<AnimatorMain>();
    }
    AnimatorMain* main = nullptr;
};

TEST_F(AnimatorMainTest, InitStillsTheBodyAndBuildsThePivot) {
    auto bodies = st->activeModel->GetComponentsInChildren<Rigidbody>(true);
    ASSERT_FALSE(bodies.empty());
    for (Rigidbody* rb : bodies) {
        // Bodies and colliders are first put into the opposite state, so the checks below can pass
        // only through what Init does.
        rb->SetKinematic(false);
        if (Collider* c = rb->gameObject()->GetComponent<Collider>()) c->SetTrigger(false);
    }
    main->Init(root->transform());
    for (Rigidbody* rb : bodies) {
        EXPECT_TRUE(rb->isKinematic());
        const Collider* c = rb->gameObject()->GetComponent<Collider>();
        ASSERT_TRUE(c);
        EXPECT_TRUE(c->isTrigger());
    }
    ASSERT_TRUE(main->aimPivot);
    EXPECT_EQ(main->aimPivot->parent(), root->transform());
    EXPECT_LT(Quaternion::Angle(main->aimPivot->localRotation(), Quaternion::Euler(0, 180, 0)),
              0.01f);
    ASSERT_TRUE(main->handTarget());
    EXPECT_EQ(main->handTarget()->parent(), main->aimPivot.get());
}

TEST_F(AnimatorMainTest, TheWeaponSetsTheHandsTheKindAndTheLeftHandPose) {
    main->Init(root->transform());
    // The weapon is replaced by a changed copy. Type 3 and this main-hand pose differ from the
    // fixture's 0 and kMain, so matching values must come from the weapon passed in.
    rw.w_actual = [&] {
        auto w = std::make_shared<Weapon>(*rw.w_actual);
        w->weaponType = 3;
        w->m_h_main = {{-0.15f, -0.2f, -0.3f}, {0, 180, 0}};
        return w;
    }();
    main->Weapon(*rw.w_hook, *rw.w_actual);
    EXPECT_EQ(anim->GetInteger("wType"), 3);
    ExpectPose(*main->handTarget(), rw.w_actual->m_h_main);
    EXPECT_EQ(main->lh_target.get(), rw.w_hook->leftHandIK->pos.get());
    // A tick of zero length lets the animator enter the left-hand state without advancing any
    // animation. The state's name is the animId that MakeWeapon gave the grip.
    anim->Tick(0.0f);
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(AnimatorMain::kLeftHandLayer).IsName("lh_rifle"));

    // The animator is ticked directly, and its pass alone moves the pivot to the shoulder and both
    // hands to their targets. Ten frames suffice here, where the easing rig is given 240.
    for (int i = 0; i < 10; ++i)
        anim->Tick(kFrame);
    const Transform* shoulder = anim->GetBoneTransform(HumanBodyBones::RightShoulder);
    EXPECT_LT(Vector3::Distance(main->aimPivot->position(), shoulder->position()), 1e-4f);
    const Transform* rightHand = anim->GetBoneTransform(HumanBodyBones::RightHand);
    const Transform* leftHand = anim->GetBoneTransform(HumanBodyBones::LeftHand);
    EXPECT_LT(Vector3::Distance(rightHand->position(), main->handTarget()->position()), 0.02f);
    EXPECT_LT(Vector3::Distance(leftHand->position(), main->lh_target->position()), 0.02f);
}

}  // namespace
}  // namespace kravix
