/*
 * Builds the common ground for the arm rig tests. SetUp loads a character under a root object,
 * then wires the soldier component by hand to the animator, model and camera anchor it finds
 * there, and finally makes a weapon on the right-hand bone. Tests add their own rig component on
 * st->activeModel, set stance flags and input on st, and advance time with Ticks. The hand poses
 * are all different, so ExpectPose can tell which one a rig has chosen.
 */
#pragma once
// A soldier body from the game data with the soldier component pointing at it, and a test weapon
// in its right hand with known hand poses, grip, slide and sight.
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/Animator.h"
#include "game/character/looks/Character.h"
#include "game/character/state/StatesManager.h"
#include "game/character/weapons/ResourcesManager.h"
#include "game/character/weapons/WeaponHook.h"
#include "tests/engine/core/CoreFixture.h"

namespace kravix {

class RigTest : public CoreTest {
  protected:
    static constexpr float kFrame = 1.0f / 60.0f;
    static inline const IKPosition kHip{{0.15f, -0.4f, 0.25f}, {0, 0, 0}};
    static inline const IKPosition kAim{{0.05f, -0.3f, 0.3f}, {0, 0, 5}};
    static inline const IKPosition kReload{{0.1f, -0.45f, 0.2f}, {20, 0, 0}};
    static inline const IKPosition kFirst{{0.12f, -0.35f, 0.28f}, {0, 5, 0}};
    static inline const IKPosition kSight{{0.0f, -0.2f, 0.3f}, {0, 0, 0}};
    // Meant for a pivot that is itself turned by 180 degrees around y. The two half turns cancel,
    // and the offset becomes (-0.1, -0.3, 0.2) in the root's axes, so the weapon is held in front
    // and points forward.
    static inline const IKPosition kMain{{0.1f, -0.3f, -0.2f}, {0, 180, 0}};
    static inline const Vector3 kGrip{-0.1f, 0.02f, 0.08f};
    static inline const Vector3 kSlide{-0.05f, 0.06f, 0.18f};

    void SetUp() override {
        CoreTest::SetUp();
        root = GameObject::Create("Controller");
        st = root->AddComponent<StatesManager>();
        auto* look = root->AddComponent<Character>();
        look->gCl = 1;
        // The character has to be loaded before the animator is looked up, since the lookup
        // searches the root's children.
        look->LoadCharacter(1, rm);
        anim = root->GetComponentInChildren<Animator>();
        ASSERT_TRUE(anim);
        st->anim = anim;
        st->activeModel = anim->gameObject();
        st->mTransform = root->transform();
        Transform* head = anim->GetBoneTransform(HumanBodyBones::Head);
        // The camera anchor is taken to be the head's last child, so adding another child after it
        // would change what the tests use.
        st->camTransform = head->GetChild(head->childCount() - 1);
        st->isLocal = true;
        st->delta = kFrame;
        // Looking straight ahead from the eyes.
        st->inp.lookPosition = st->inp.aimPosition = {0, 1.6f, 20};
        // Made last because MakeWeapon parents the model to a bone of anim.
        rw = MakeWeapon(true, true, true);
    }

    // A firearm in the right hand, with or without a grip, a slide and a sight.
    RuntimeWeapon MakeWeapon(bool grip, bool slide, bool sight) {
        auto w = std::make_shared<Weapon>();
        w->weaponType = 0;
        w->m_h_ik = kHip;
        w->m_h_ik_aim = kAim;
        w->m_h_ik_reload = kReload;
        w->m_h_ik_fp = kFirst;
        w->m_h_main = kMain;
        GameObject* model =
            GameObject::Create("test rifle", anim->GetBoneTransform(HumanBodyBones::RightHand));
        auto* hook = model->AddComponent<WeaponHook>();
        auto* lh = model->AddComponent<WeaponLeftHand>();
        lh->animId = "lh_rifle";
        if (grip) {
            Transform* g = GameObject::Create("left hand", model->transform())->transform();
            g->SetLocalPosition(kGrip);
            lh->pos = g;
        }
        // The left-hand component is attached even without a grip; in that case only its pos stays
        // empty, which is how a rig sees a weapon with nothing to hold.
        hook->leftHandIK = lh;
        if (slide) {
            Transform* s = GameObject::Create("slide", model->transform())->transform();
            s->SetLocalPosition(kSlide);
            hook->leftHandSlide = s;
        }
        if (sight) {
            auto* p = model->AddComponent<WeaponPricel>();
            p->camPos = kSight;
            hook->w_scope = p;
        }
        RuntimeWeapon r;
        r.w_actual = w;
        r.m_instance = model;
        r.w_hook = hook;
        return r;
    }
    // Engine frames, the soldier's frame time the same.
    void Ticks(int n, float dt = kFrame) {
        // The soldier's delta is set by hand and keeps this value after the call, until the next
        // Ticks changes it.
        st->delta = dt;
        Frames(n, dt);
    }
    static void ExpectPose(const Transform& t, const IKPosition& pose) {
        EXPECT_LT(Vector3::Distance(t.localPosition(), pose.pos), 1e-3f);
        // Rotations are compared by the angle between them, because different Euler angles can
        // describe the same rotation.
        EXPECT_LT(Quaternion::Angle(t.localRotation(), Quaternion::Euler(pose.rot)), 0.1f);
    }

    ResourcesManager rm;
    GameObject* root = nullptr;
    StatesManager* st = nullptr;
    Animator* anim = nullptr;
    RuntimeWeapon rw;
};

}  // namespace kravix
