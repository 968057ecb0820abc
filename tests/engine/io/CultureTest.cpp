/*
 * Checks the text forms of dates and decimals in the Russian and English cultures, along with the
 * calendar arithmetic behind them. Formatting and parsing are tested against the same strings in
 * both directions. Parsers return an empty optional for text they refuse, and they must accept the
 * whole text or nothing.
 */
#include "engine/io/Culture.h"

#include <gtest/gtest.h>

namespace kravix {
namespace {

struct DateCase {
    DateTime time;
    const char* russian;
    const char* english;
};

class CultureDates : public ::testing::TestWithParam<DateCase> {};

TEST_P(CultureDates, FormatAndParseBothWays) {
    const DateCase& c = GetParam();
    EXPECT_EQ(FormatDateTime(c.time, Culture::Russian), c.russian);
    EXPECT_EQ(FormatDateTime(c.time, Culture::English), c.english);
    EXPECT_EQ(ParseDateTime(c.russian, Culture::Russian), c.time);
    EXPECT_EQ(ParseDateTime(c.english, Culture::English), c.time);
    // The two general formats never pass for each other.
    EXPECT_FALSE(ParseDateTime(c.russian, Culture::English));
    EXPECT_FALSE(ParseDateTime(c.english, Culture::Russian));
}

// The rows cover the awkward spots: midnight is 0 in Russian and 12 AM in English, noon is 12 PM,
// one date is a leap day, and the year 987 is padded to four digits. Hours have no leading zero in
// either form.
INSTANTIATE_TEST_SUITE_P(
    Cases, CultureDates,
    ::testing::Values(
        DateCase{{2024, 3, 5, 14, 7, 9}, "05.03.2024 14:07:09", "3/5/2024 2:07:09 PM"},
        DateCase{{2025, 1, 1, 0, 0, 0}, "01.01.2025 0:00:00", "1/1/2025 12:00:00 AM"},
        DateCase{{2023, 12, 31, 12, 30, 0}, "31.12.2023 12:30:00", "12/31/2023 12:30:00 PM"},
        DateCase{{2024, 2, 29, 23, 59, 59}, "29.02.2024 23:59:59", "2/29/2024 11:59:59 PM"},
        DateCase{{987, 7, 10, 9, 5, 1}, "10.07.0987 9:05:01", "7/10/0987 9:05:01 AM"}));

TEST(Culture, ParseRefusesInvalidTexts) {
    // Each text breaks one rule, such as 29 February in a common year, hour 24, minute 60, missing
    // seconds, a two-digit year or a space at either end.
    for (const char* text :
         {"", "31.02.2024 1:00:00", "29.02.2023 1:00:00", "05.13.2024 1:00:00",
          "05.03.2024 24:00:00", "05.03.2024 14:60:00", "05.03.2024 14:07", "05.03.2024 14:07:09 ",
          " 05.03.2024 14:07:09", "05.03.24 14:07:09", "aa.bb.cccc d:ee:ff"})
        EXPECT_FALSE(ParseDateTime(text, Culture::Russian)) << text;
    // With an AM or PM marker the hour runs from 1 to 12, so both 0 and 13 are refused, as is a
    // missing marker.
    for (const char* text :
         {"13/1/2024 1:00:00 AM", "1/1/2024 0:00:00 AM", "1/1/2024 13:00:00 PM", "1/1/2024 1:00:00",
          "1/1/2024 1:00:00 XM", "2/30/2024 1:00:00 AM", "1/1/2024 1:00:00 AM extra"})
        EXPECT_FALSE(ParseDateTime(text, Culture::English)) << text;
}

TEST(Culture, TimesCompareAndMoveByCalendar) {
    DateTime t{2024, 2, 28, 23, 0, 0};
    EXPECT_EQ(AddDays(t, 1), (DateTime{2024, 2, 29, 23, 0, 0}));
    EXPECT_EQ(AddSeconds(t, 3600), (DateTime{2024, 2, 29, 0, 0, 0}));
    EXPECT_EQ(AddDays(DateTime{2024, 12, 31, 12, 0, 0}, 1), (DateTime{2025, 1, 1, 12, 0, 0}));
    // 28 February is day 31 + 28 = 59 of the year, so going back 59 days crosses into the last day
    // of 2023.
    EXPECT_EQ(AddSeconds(t, -86400 * 59), (DateTime{2023, 12, 31, 23, 0, 0}));
    EXPECT_LT(t, AddSeconds(t, 1));
    EXPECT_LT((DateTime{2023, 12, 31, 23, 59, 59}), (DateTime{2024, 1, 1, 0, 0, 0}));
    // The clock's value cannot be predicted, so only its validity is checked.
    EXPECT_TRUE(IsValid(LocalNow()));
    EXPECT_FALSE(IsValid(DateTime{2024, 4, 31, 0, 0, 0}));
}

TEST(Culture, DecimalSeparators) {
    EXPECT_EQ(FormatFixed(3.5, 2, Culture::Russian), "3,50");
    EXPECT_EQ(FormatFixed(3.5, 2, Culture::English), "3.50");
    EXPECT_EQ(FormatFixed(10.0, 2, Culture::Russian), "10,00");
    EXPECT_EQ(FormatFixed(-0.125, 1, Culture::English), "-0.1");
    EXPECT_EQ(FormatFixed(67.5, 0, Culture::English), "68");
    EXPECT_EQ(ParseDecimal("3,5", Culture::Russian), 3.5);
    EXPECT_EQ(ParseDecimal("3.5", Culture::English), 3.5);
    EXPECT_EQ(ParseDecimal("-12", Culture::Russian), -12.0);
    // The other culture's separator makes the whole text invalid; parsing does not stop at the 3
    // and return that.
    EXPECT_FALSE(ParseDecimal("3.5", Culture::Russian));
    EXPECT_FALSE(ParseDecimal("3,5", Culture::English));
    EXPECT_FALSE(ParseDecimal("", Culture::English));
    EXPECT_FALSE(ParseDecimal("1.2.3", Culture::English));
    EXPECT_FALSE(ParseDecimal("1.5x", Culture::English));
}

}  // namespace
}  // namespace kravix
