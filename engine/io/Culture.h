#pragma once
// The two cultures the game speaks: general date-time texts and decimal separators.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kravix {

enum class Culture { Russian, English };

// A local calendar date and time of day, to the second.
struct DateTime {
    int32_t year = 1;
    int32_t month = 1;
    int32_t day = 1;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
    auto operator<=>(const DateTime&) const = default;
};

// The current local time of the device.
DateTime LocalNow();
// True for a real calendar date in years 1..9999 with a valid time of day.
bool IsValid(const DateTime& t);
// The time moved by a number of seconds or days (calendar arithmetic, no time zone).
DateTime AddSeconds(const DateTime& t, int64_t seconds);
DateTime AddDays(const DateTime& t, int64_t days);

// General date-time text: "dd.MM.yyyy H:mm:ss" (Russian), "M/d/yyyy h:mm:ss tt" (English).
std::string FormatDateTime(const DateTime& t, Culture culture);
// Reads a text written in the culture's general format; nullopt for anything else.
std::optional<DateTime> ParseDateTime(std::string_view text, Culture culture);

// "," for Russian, "." for English.
char DecimalSeparator(Culture culture);
// The number with a fixed count of digits after the culture's separator ("3,50" / "3.50").
std::string FormatFixed(double value, int digits, Culture culture);
// Reads a decimal number written with the culture's separator.
std::optional<double> ParseDecimal(std::string_view text, Culture culture);

}  // namespace kravix
