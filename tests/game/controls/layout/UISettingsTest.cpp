/*
 * Tests the button layout record by itself, without a scene. It covers the authored record that
 * callers share, the JSON parser with its defaults and refusals, and the slot table that links a
 * control to its fields through member pointers.
 */
#include "game/controls/layout/UISettings.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "engine/core/Resources.h"

namespace kravix {
namespace {

TEST(UISettingsAsset, AuthoredRecordIsTheSharedOne) {
    // Unloading before and after keeps a record loaded by another test out of this one, and this
    // one's out of the next.
    Resources::UnloadAll();
    auto shared = UISettings::Shared();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared, UISettings::Shared());
    EXPECT_EQ(shared->switchViewpPos, (IntPair{-100, 550}));
    EXPECT_EQ(shared->fire1Pos, (IntPair{220, 650}));
    EXPECT_FLOAT_EQ(shared->fire2Size, 1.0f);
    EXPECT_FALSE(shared->jump2Enabled);
    Resources::UnloadAll();
}

TEST(UISettingsAsset, AbsentMembersKeepDefaultsAndWrongTypesAreRefused) {
    std::string error;
    auto partial =
        UISettings::Parse({{"aimPos", {{"x", -5}, {"y", 7}}}, {"fire1Enabled", true}}, error);
    ASSERT_NE(partial, nullptr);
    EXPECT_EQ(partial->aimPos, (IntPair{-5, 7}));
    EXPECT_TRUE(partial->fire1Enabled);
    EXPECT_FLOAT_EQ(partial->aimSize, 1.0f);
    EXPECT_FLOAT_EQ(partial->switchViewSize, 1.0f);

    // In order: a number for a pair, text for a scale, a fractional coordinate, a number for a
    // switch, and an array as the root. Each must give null and a message.
    for (const auto& bad :
         {nlohmann::ordered_json{{"aimPos", 3}}, nlohmann::ordered_json{{"switchViewSize", "big"}},
          nlohmann::ordered_json{{"jumpPos", {{"x", 1.5}, {"y", 2}}}},
          nlohmann::ordered_json{{"fire2Static", 1}}, nlohmann::ordered_json::array()}) {
        // Without this, the message from the previous case would satisfy the check below.
        error.clear();
        EXPECT_EQ(UISettings::Parse(bad, error), nullptr) << bad.dump();
        EXPECT_FALSE(error.empty());
    }
}

TEST(UISettingsSlots, EveryControlHasItsOwnFields) {
    auto slots = LayoutSlots();
    ASSERT_EQ(slots.size(), 11u);
    UISettings r;
    for (size_t i = 0; i < slots.size(); ++i) {
        EXPECT_EQ(static_cast<size_t>(slots[i].control), i);
        // Writes the slot's index through its member pointer. If two slots named the same field,
        // the later index would replace the earlier one.
        r.*slots[i].pos = {static_cast<int32_t>(i), 0};
    }
    EXPECT_EQ(r.fire1Pos.x, 0);
    EXPECT_EQ(r.fire2Pos.x, 1);
    EXPECT_EQ(r.crouchPos.x, 7);
    EXPECT_EQ(r.switchViewpPos.x, 10);
    EXPECT_STREQ(SlotOf(LayoutControl::switchView).posKey, "switchViewpPos");
}

}  // namespace
}  // namespace kravix
