// The camera tuning asset: defaults of a new asset, the authored file, and bad files.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Resources.h"
#include "game/character/camera/CamerValues.h"
#include "tests/engine/core/CoreFixture.h"

namespace kravix {
namespace {

// CamerValues is checked in three ways: built in code, loaded through Resources, and parsed from
// small JSON texts. Parse returns nothing and fills an error text when a value is unusable, and
// otherwise starts from the defaults and overrides what the text names.
class CamerValuesTest : public CoreTest {};

TEST_F(CamerValuesTest, ANewAssetHasTheRigsDefaults) {
    const CamerValues v;
    EXPECT_FLOAT_EQ(v.turnSmooth, 0.1f);
    EXPECT_FLOAT_EQ(v.moveSpeed, 9.0f);
    EXPECT_FLOAT_EQ(v.rotate_speed, 8.0f);
    EXPECT_FLOAT_EQ(v.aim_rotate_speed, 8.0f);
    EXPECT_FLOAT_EQ(v.aim_rotate_speed_sniper, 8.0f);
    EXPECT_FLOAT_EQ(v.minAngle, -35.0f);
    EXPECT_FLOAT_EQ(v.maxAngle, 35.0f);
    EXPECT_FLOAT_EQ(v.normalZ, -3.0f);
    EXPECT_FLOAT_EQ(v.normalX, 0.0f);
    EXPECT_FLOAT_EQ(v.adaptSpeed, 9.0f);
}

TEST_F(CamerValuesTest, TheGameTuningIsOneSharedAsset) {
    RegisterCamerValuesLoader();
    auto v = Resources::Load<CamerValues>("camera/values");
    ASSERT_TRUE(v);
    EXPECT_LT(v->normalZ, 0.0f) << "the camera sits behind the pivot";
    EXPECT_GT(v->normalX, 0.0f) << "over the right shoulder";
    EXPECT_LT(v->minAngle, v->maxAngle);
    // The settings screen changes the asset every rig reads.
    v->rotate_speed = 0.5f;
    EXPECT_FLOAT_EQ(Resources::Load<CamerValues>("camera/values")->rotate_speed, 0.5f);
}

TEST_F(CamerValuesTest, BadTuningIsRefusedWithItsReason) {
    struct Case {
        const char* text;
        const char* reason;
    };
    // Each text breaks one rule: limits the wrong way round, a camera in front of the pivot, a
    // word for a number, and a negative speed.
    const Case cases[] = {
        {R"({"minAngle": 40, "maxAngle": 30})", "minAngle"},
        {R"({"normalZ": 2})", "normalZ"},
        {R"({"turnSmooth": "fast"})", "turnSmooth"},
        {R"({"rotate_speed": -1})", "rotate_speed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(CamerValues::Parse(DataJson::parse(c.text), "camera/bad", error));
        // The message must name the offending field, so that whoever edits the file can find it.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    std::string error;
    auto partial = CamerValues::Parse(DataJson::parse(R"({"normalX": 0.4})"), "camera/x", error);
    ASSERT_TRUE(partial) << error;
    EXPECT_FLOAT_EQ(partial->normalX, 0.4f);
    EXPECT_FLOAT_EQ(partial->normalZ, -3.0f) << "what the file leaves out keeps its default";
}

}  // namespace
}  // namespace kravix
