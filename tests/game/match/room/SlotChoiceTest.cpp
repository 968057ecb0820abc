#include "game/match/room/SlotChoice.h"

#include <gtest/gtest.h>

namespace kravix {
namespace {

using Holders = std::vector<SlotHolder>;

TEST(SlotChoiceTest, TheLowestFreeSlotSkipsTheTakenOnes) {
    struct Case {
        Holders others;
        int maxPlayers;
        std::optional<int32_t> slot;
    };
    const Case cases[] = {
        {{}, 10, 0},
        {{{1, 0, true}, {3, 2, true}}, 4, 1},
        {{{1, 0, true}, {2, 1, true}, {3, 2, true}, {4, 3, true}}, 4, std::nullopt},
        {{{1, std::nullopt, false}}, 2, 0},
        // A slot outside the room is no slot at all.
        {{{1, 12, true}, {2, -1, true}}, 2, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LowestFreeSlot(c.others, c.maxPlayers), c.slot) << c.maxPlayers;
}

TEST(SlotChoiceTest, AContestedSlotStaysWithTheLowerActor) {
    struct Case {
        int32_t self;
        std::optional<int32_t> current;
        Holders others;
        std::optional<int32_t> chosen;
    };
    const Case cases[] = {
        // Both picked 0: actor 2 moves, actor 1 keeps it.
        {2, 0, {{1, 0, false}}, 1},
        {1, 0, {{2, 0, false}}, 0},
        // A settled player's slot is his whatever the actor numbers.
        {1, 0, {{2, 0, true}}, 1},
        // Nothing contested: the slot stays even when a lower one came free.
        {3, 2, {{1, 0, true}}, 2},
        // No slot yet: the lowest free one.
        {3, std::nullopt, {{1, 0, true}, {2, 2, false}}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseSlot(c.self, c.current, c.others, 4), c.chosen) << "actor " << c.self;
}

TEST(SlotChoiceTest, ASoldierWaitsForEveryEarlierPlayerToSettle) {
    EXPECT_TRUE(EarlierPlayersSettled(1, {{2, std::nullopt, false}}));
    EXPECT_FALSE(EarlierPlayersSettled(2, {{1, std::nullopt, false}}));
    EXPECT_FALSE(EarlierPlayersSettled(2, {{1, 0, false}}));
    EXPECT_TRUE(EarlierPlayersSettled(3, {{1, 0, true}, {2, 1, true}, {4, std::nullopt, false}}));
}

TEST(SlotChoiceTest, TheSecondHalfOfTheSlotsIsGrimholde) {
    struct Case {
        int32_t slot;
        int maxPlayers;
        bool grimholde;
    };
    const Case cases[] = {{0, 10, false}, {4, 10, false}, {5, 10, true}, {9, 10, true},
                          {1, 4, false},  {2, 4, true},   {0, 2, false}, {1, 2, true}};
    for (const Case& c : cases)
        EXPECT_EQ(IsGrimholdeSlot(c.slot, c.maxPlayers), c.grimholde)
            << c.slot << "/" << c.maxPlayers;
}

}  // namespace
}  // namespace kravix
