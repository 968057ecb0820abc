// What another player's chat text becomes before it reaches the rich-text chat area.
#include <gtest/gtest.h>

#include <string>

#include "game/match/chat/ChatManager.h"

namespace kravix {
namespace {

// The name becomes the suffix of the generated test's name, so it must be unique and made of
// letters and digits.
struct Case {
    const char* name;
    std::string in;
    std::string out;
};

class ClearTagTest : public ::testing::TestWithParam<Case> {};

TEST_P(ClearTagTest, ShowsTextOnly) {
    EXPECT_EQ(ChatManager::ClearTag(GetParam().in), GetParam().out);
}

// Just the opening bracket is dropped, so "<b>hi" keeps its ">". A line break, carriage return or
// tab turns into one space, which is why "\r\t" leaves two.
INSTANTIATE_TEST_SUITE_P(
    Texts, ClearTagTest,
    ::testing::Values(Case{"plain", "привет all", "привет all"}, Case{"bold", "<b>hi", "b>hi"},
                      Case{"colour", "<color=#ed0000>Boss</color>", "color=#ed0000>Boss/color>"},
                      Case{"onlyBrackets", "<<<", ""}, Case{"lineBreaks", "a\nb\r\tc", "a b  c"},
                      Case{"empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ClearTag, KeepsAtMostTheLimit) {
    const std::string longLatin(ChatManager::kMaxText * 3, 'x');
    EXPECT_EQ(ChatManager::ClearTag(longLatin), std::string(ChatManager::kMaxText, 'x'));
}

TEST(ClearTag, CutsLongTextAtACharacterBoundary) {
    // One byte, then two-byte letters: the limit falls in the middle of one of them.
    std::string text = "a";
    // The text has 1 + 2n bytes after n letters. With a limit of 10, four letters fit in 9 bytes
    // and a fifth would need 11, hence one byte less than an even limit.
    for (size_t i = 0; i < ChatManager::kMaxText; ++i)
        text += "ж";
    const std::string out = ChatManager::ClearTag(text);
    ASSERT_LE(out.size(), ChatManager::kMaxText);
    EXPECT_EQ(out.size(), ChatManager::kMaxText - 1);
    EXPECT_EQ(out, text.substr(0, ChatManager::kMaxText - 1));
    // Four-byte characters after a removed bracket.
    std::string emoji = "<";
    for (size_t i = 0; i < ChatManager::kMaxText; ++i)
        emoji += "\xF0\x9F\x98\x80";
    const std::string cut = ChatManager::ClearTag(emoji);
    EXPECT_EQ(cut.size() % 4, 0u);
    // Integer division rounds down to whole characters: a limit of 10 would leave 8 bytes.
    EXPECT_EQ(cut.size(), ChatManager::kMaxText / 4 * 4);
}

TEST(ClearTag, BracketsDoNotCountTowardsTheLimit) {
    // Cutting before the brackets are removed would leave ten letters too few.
    const std::string text = std::string(10, '<') + std::string(ChatManager::kMaxText, 'y');
    EXPECT_EQ(ChatManager::ClearTag(text), std::string(ChatManager::kMaxText, 'y'));
}

}  // namespace
}  // namespace kravix
