/*
 * Checks the soldier bodies built from the `anim/body` data against that same data. The
 * parameterised test builds one body per look, collects what the part hook reports, then compares
 * bones, part shapes and colours with the loaded `BodyData`. The other tests compare the male and
 * female builds and feed damaged copies of the JSON to `BodyData::Parse`. Expected offsets and
 * colours are read from the data, not written here, so they follow the asset when it changes.
 */
#include <ostream>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/anim/BodyBuilder.h"
#include "tests/engine/anim/AnimTestUtil.h"

namespace kravix {
namespace {

struct LookCase {
    BodyLook look;
    // Index into `data->skins` that the look should end up with. It differs from `look.skin` when
    // that is out of range: 6 should give 2 and -1 should give 3, as wrapping around four skins
    // does.
    int skinUsed;
    friend std::ostream& operator<<(std::ostream& o, const LookCase& c) {
        return o << (c.look.isGrimholde ? "Grimholde" : "Vortane") << " skin " << c.look.skin
                 << (c.look.isFemale ? " female" : " male");
    }
};

class BodyBuilderTest : public AnimTest, public ::testing::WithParamInterface<LookCase> {
  protected:
    void SetUp() override {
        AnimTest::SetUp();
        // Loaded separately from the body, as the source of expected values. The fatal assert
        // keeps the test body from running with a null pointer.
        data = BodyData::Load("anim/body");
        ASSERT_TRUE(data);
    }
    std::shared_ptr<BodyData> data;
};

TEST_P(BodyBuilderTest, SoldiersAreRiggedAndColouredByTeamAndSkin) {
    const BodyLook look = GetParam().look;
    std::vector<std::string> hooked;
    std::set<const Transform*> hookedObjects;
    // The hook has to run after the part hangs under its bone, since it already reads the parent's
    // name.
    GameObject* body = BuildSoldierBody(look, nullptr, [&](const BodyPart& p, Transform& t) {
        hooked.push_back(p.name);
        hookedObjects.insert(&t);
        EXPECT_EQ(t.parent()->gameObject()->name, BoneName(p.bone));
    });
    ASSERT_TRUE(body);
    auto* anim = body->GetComponent<Animator>();
    ASSERT_TRUE(anim);
    ASSERT_TRUE(anim->isHuman());
    const BodyData::Build& build = look.isFemale ? data->female : data->male;
    for (int i = 0; i < kHumanBoneCount; ++i) {
        Transform* bone = anim->GetBoneTransform(static_cast<HumanBodyBones>(i));
        ASSERT_TRUE(bone);
        EXPECT_EQ(bone->gameObject()->name, BoneName(static_cast<HumanBodyBones>(i)));
        EXPECT_EQ(bone->localPosition(), build.boneOffsets[i]);
    }
    const auto shapes = body->GetComponentsInChildren<BodyPartShape>();
    ASSERT_EQ(shapes.size(), build.parts.size());
    // One hook call per shape; the set lookup below then shows that no shape was missed.
    ASSERT_EQ(hooked.size(), shapes.size());
    const BodyData::Palette& team = look.isGrimholde ? data->grimholde : data->vortane;
    const BodyData::Palette& skin = data->skins[GetParam().skinUsed];
    int heads = 0;
    for (const BodyPartShape* s : shapes) {
        EXPECT_TRUE(hookedObjects.count(s->transform())) << s->part.name;
        if (s->part.name == "pelvis") {
            EXPECT_EQ(s->part.color, team.at("uniform"));
        }
        if (s->part.name == "head") {
            EXPECT_EQ(s->part.color, skin.at("skin"));
        }
        if (s->part.hitPart == 3) ++heads;
    }
    EXPECT_GE(heads, 1);
    // Feet rest on the ground; the head is the highest bone.
    anim->Tick(0.0f);
    const float foot = anim->GetBoneTransform(HumanBodyBones::LeftFoot)->position().y;
    EXPECT_GT(foot, 0.0f);
    EXPECT_LT(foot, 0.12f);
    EXPECT_EQ(body->transform()->Find("Hips/Spine/Chest/Neck/Head"),
              anim->GetBoneTransform(HumanBodyBones::Head));
}

INSTANTIATE_TEST_SUITE_P(Looks, BodyBuilderTest,
                         ::testing::Values(LookCase{{false, 0, false}, 0},
                                           LookCase{{true, 3, true}, 3},
                                           LookCase{{true, 6, false}, 2},
                                           LookCase{{false, -1, true}, 3}));

TEST_F(AnimTest, FemaleBuildIsSmallerAndHasHair) {
    auto data = BodyData::Load("anim/body");
    ASSERT_TRUE(data);
    const auto hasPart = [](const BodyData::Build& b, const std::string& name) {
        for (const auto& p : b.parts)
            if (p.part.name == name) return true;
        return false;
    };
    EXPECT_TRUE(hasPart(data->female, "hair"));
    EXPECT_FALSE(hasPart(data->male, "hair"));
    // Strict comparisons, so equal proportions for both builds fail too.
    EXPECT_LT(data->female.boneOffsets[0].y, data->male.boneOffsets[0].y);
    EXPECT_LT(data->female.boneOffsets[static_cast<int>(HumanBodyBones::RightUpperArm)].x,
              data->male.boneOffsets[static_cast<int>(HumanBodyBones::RightUpperArm)].x);
}

TEST(BodyDataTest, BrokenBodyDataIsRefusedWithAReason) {
    auto doc = nlohmann::ordered_json::parse(*Resources::ReadText("anim/body", {".json"}));
    struct Case {
        // Edits the document in place; `reason` need only be a fragment of the resulting error.
        std::function<void(nlohmann::ordered_json&)> damage;
        std::string reason;
    };
    const Case cases[] = {
        {[](auto& d) { d["builds"]["male"]["bones"].erase("Head"); }, "every bone"},
        {[](auto& d) { d["builds"]["female"]["parts"][0]["color"] = "paint"; }, "paint"},
        {[](auto& d) { d["builds"]["male"]["parts"][0]["shape"] = "cone"; }, "shape"},
        {[](auto& d) { d["builds"]["male"]["parts"][0]["bone"] = "Tail"; }, "unknown bone"},
        {[](auto& d) { d["teams"].erase("Grimholde"); }, "Grimholde"},
        {[](auto& d) { d["skins"] = nlohmann::ordered_json::array(); }, "skin"},
        {[](auto& d) { d.erase("builds"); }, "build male"},
    };
    for (const Case& c : cases) {
        // Each case damages a fresh copy, so the damage does not add up. The error must contain
        // the case's fragment, so a refusal for another reason fails the test.
        auto broken = doc;
        c.damage(broken);
        std::string error;
        EXPECT_FALSE(BodyData::Parse(broken, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // The undamaged document must still parse, which shows that the refusals above come from the
    // damage.
    std::string error;
    EXPECT_TRUE(BodyData::Parse(doc, error)) << error;
}

}  // namespace
}  // namespace kravix
