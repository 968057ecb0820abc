// A menu's preview soldier looks like the fighting one but carries nothing of the fight.
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Ragdoll.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/character/body/SkinContainer.h"
#include "game/character/body/SoldierModel.h"
#include "game/character/looks/Footsteps.h"
#include "tests/engine/core/CoreFixture.h"

namespace kravix {
namespace {

// One skin is built twice through BuildSoldierModel, once for play and once for preview, and the
// two objects are compared. What is drawn must match, mesh and bone count alike, while the physics
// and footstep components may exist only on the playing one. The skin loader has to be registered
// before a skin is loaded, and the resources are unloaded after each test.
class SoldierModelTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        RegisterSkinLoader();
    }
    void TearDown() override {
        CoreTest::TearDown();
        Resources::UnloadAll();
    }
};

TEST_F(SoldierModelTest, APreviewHasTheSameBodyWithoutRagdollCollidersOrFootsteps) {
    for (const char* path : {"skins/1/0", "skins/2/2", "skins/4/1"}) {
        SCOPED_TRACE(path);
        auto skin = Resources::Load<SkinContainer>(path);
        ASSERT_NE(skin, nullptr);
        GameObject* play = BuildSoldierModel(*skin, false, nullptr, SoldierUse::Play);
        // All arguments but the last are the same, so any difference between the two objects comes
        // from SoldierUse.
        GameObject* preview = BuildSoldierModel(*skin, false, nullptr, SoldierUse::Preview);
        ASSERT_TRUE(play && preview);

        const auto* drawnPlay = play->GetComponent<SkinnedMeshRenderer>();
        const auto* drawnPreview = preview->GetComponent<SkinnedMeshRenderer>();
        // Both renderers and both meshes are dereferenced next, so a missing one must stop the
        // test.
        ASSERT_TRUE(drawnPlay && drawnPreview && drawnPlay->mesh && drawnPreview->mesh);
        EXPECT_EQ(drawnPreview->mesh->vertices, drawnPlay->mesh->vertices);
        EXPECT_EQ(drawnPreview->bones.size(), drawnPlay->bones.size());
        auto* anim = preview->GetComponent<Animator>();
        ASSERT_TRUE(anim);
        EXPECT_TRUE(anim->isHuman());
        EXPECT_TRUE(anim->GetBoneTransform(HumanBodyBones::RightHand)) << "a weapon is held";

        // Checked on the playing soldier too, since an empty list on the preview would mean little
        // if neither had colliders.
        EXPECT_FALSE(play->GetComponentsInChildren<Collider>().empty()) << "the hit boxes";
        EXPECT_TRUE(play->GetComponent<Ragdoll>());
        EXPECT_TRUE(preview->GetComponentsInChildren<Collider>().empty());
        EXPECT_FALSE(preview->GetComponent<Ragdoll>());
        EXPECT_FALSE(preview->GetComponent<Footsteps>());
    }
}

}  // namespace
}  // namespace kravix
