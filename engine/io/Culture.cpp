/*
 * Does calendar arithmetic on DateTime and converts dates and decimal numbers to and from text in
 * a Russian or an English style. Arithmetic goes through a count of seconds and back, with no time
 * zone involved. Parsing is strict: the whole text must match the one layout, and dates must also
 * pass IsValid, or the result is nullopt.
 */
#include "engine/io/Culture.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>

namespace kravix {
namespace {

using namespace std::chrono;

// Expects a date that IsValid accepts. Fields are counted as if in UTC, so each day has 86400
// seconds and no daylight-saving jump.
sys_seconds ToSeconds(const DateTime& t) {
    sys_days date = year_month_day{year{t.year}, month{static_cast<unsigned>(t.month)},
                                   day{static_cast<unsigned>(t.day)}};
    return date + hours{t.hour} + minutes{t.minute} + seconds{t.second};
}

DateTime FromSeconds(sys_seconds s) {
    // floor rounds down before 1970 too, keeping the time of day non-negative: -1 second gives
    // 23:59:59 on 31 December 1969.
    sys_days date = floor<days>(s);
    year_month_day ymd{date};
    hh_mm_ss time{s - date};
    return {static_cast<int32_t>(ymd.year()),
            static_cast<int32_t>(static_cast<unsigned>(ymd.month())),
            static_cast<int32_t>(static_cast<unsigned>(ymd.day())),
            static_cast<int32_t>(time.hours().count()),
            static_cast<int32_t>(time.minutes().count()),
            static_cast<int32_t>(time.seconds().count())};
}

// Reads texts field by field; any mismatch leaves it failed.
class Reader {
  public:
    explicit Reader(std::string_view text) : text_(text) {}
    // An unsigned number of minDigits..maxDigits digits.
    bool Number(size_t minDigits, size_t maxDigits, int32_t& out) {
        // Takes as many digits as allowed: with a maximum of 2, "123" yields 12 and leaves the 3.
        // On failure neither the position nor out changes.
        size_t n = 0;
        int32_t v = 0;
        while (n < maxDigits && pos_ + n < text_.size() && text_[pos_ + n] >= '0' &&
               text_[pos_ + n] <= '9') {
            v = v * 10 + (text_[pos_ + n] - '0');
            ++n;
        }
        if (n < minDigits) return false;
        pos_ += n;
        out = v;
        return true;
    }
    bool Literal(std::string_view s) {
        // A mismatch leaves the position alone, so a caller can try another literal at the same
        // place.
        if (text_.substr(pos_).substr(0, s.size()) != s) return false;
        pos_ += s.size();
        return true;
    }
    bool AtEnd() const { return pos_ == text_.size(); }

  private:
    std::string_view text_;
    size_t pos_ = 0;
};

std::string Pad2(int32_t v) {
    std::string s = std::to_string(v);
    return s.size() < 2 ? "0" + s : s;
}

// Pads to four digits, 33 becoming "0033", because ParseDateTime demands exactly four.
std::string Year4(int32_t v) {
    std::string s = std::to_string(v);
    return std::string(s.size() < 4 ? 4 - s.size() : 0, '0') + s;
}

}  // namespace

DateTime LocalNow() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm counts years from 1900 and months from 0. A leap second, reported as 60, is lowered to 59
    // so that IsValid accepts the result.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     local.tm_sec > 59 ? 59 : local.tm_sec};
}

bool IsValid(const DateTime& t) {
    // Ranges are checked before the casts to unsigned; ok() below then catches days the month
    // lacks, such as 30 February.
    if (t.year < 1 || t.year > 9999 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31)
        return false;
    year_month_day ymd{year{t.year}, month{static_cast<unsigned>(t.month)},
                       day{static_cast<unsigned>(t.day)}};
    return ymd.ok() && t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60 &&
           t.second >= 0 && t.second < 60;
}

DateTime AddSeconds(const DateTime& t, int64_t s) {
    return FromSeconds(ToSeconds(t) + seconds{s});
}

DateTime AddDays(const DateTime& t, int64_t d) {
    return AddSeconds(t, d * 86400);
}

// 5 March 2024, 14:07:09 gives "05.03.2024 14:07:09" in Russian and "3/5/2024 2:07:09 PM"
// otherwise.
std::string FormatDateTime(const DateTime& t, Culture culture) {
    if (culture == Culture::Russian)
        return Pad2(t.day) + "." + Pad2(t.month) + "." + Year4(t.year) + " " +
               std::to_string(t.hour) + ":" + Pad2(t.minute) + ":" + Pad2(t.second);
    // Hours 0 and 12 both show as 12; only the AM or PM tells them apart.
    int32_t h12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
    return std::to_string(t.month) + "/" + std::to_string(t.day) + "/" + Year4(t.year) + " " +
           std::to_string(h12) + ":" + Pad2(t.minute) + ":" + Pad2(t.second) +
           (t.hour < 12 ? " AM" : " PM");
}

std::optional<DateTime> ParseDateTime(std::string_view text, Culture culture) {
    Reader r(text);
    DateTime t;
    if (culture == Culture::Russian) {
        if (!(r.Number(1, 2, t.day) && r.Literal(".") && r.Number(1, 2, t.month) &&
              r.Literal(".") && r.Number(4, 4, t.year) && r.Literal(" ") &&
              r.Number(1, 2, t.hour) && r.Literal(":") && r.Number(2, 2, t.minute) &&
              r.Literal(":") && r.Number(2, 2, t.second) && r.AtEnd()))
            return std::nullopt;
    } else {
        int32_t h12 = 0;
        if (!(r.Number(1, 2, t.month) && r.Literal("/") && r.Number(1, 2, t.day) &&
              r.Literal("/") && r.Number(4, 4, t.year) && r.Literal(" ") && r.Number(1, 2, h12) &&
              r.Literal(":") && r.Number(2, 2, t.minute) && r.Literal(":") &&
              r.Number(2, 2, t.second) && r.Literal(" ")))
            return std::nullopt;
        bool pm = false;
        if (r.Literal("PM") || r.Literal("pm"))
            pm = true;
        else if (!(r.Literal("AM") || r.Literal("am")))
            return std::nullopt;
        if (!r.AtEnd() || h12 < 1 || h12 > 12) return std::nullopt;
        // The remainder turns 12 into 0 first, so 12 AM is 0, 12 PM is 12 and 3 PM is 15.
        t.hour = h12 % 12 + (pm ? 12 : 0);
    }
    // So far only digit counts were checked; hour 25 or 31 April is refused here.
    if (!IsValid(t)) return std::nullopt;
    return t;
}

char DecimalSeparator(Culture culture) {
    return culture == Culture::Russian ? ',' : '.';
}

std::string FormatFixed(double value, int digits, Culture culture) {
    // The largest double has 309 integer digits; 17 fraction digits are all a double holds.
    char text[400];
    // The limit also keeps the text within the buffer: a sign, 309 digits, the point and 17 more
    // make 328 characters.
    digits = digits < 0 ? 0 : (digits > 17 ? 17 : digits);
    auto [end, ec] =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, digits);
    std::string s(text, ec == std::errc() ? end : text);
    // to_chars ignores the locale and writes a point, so the separator is swapped afterwards.
    for (char& c : s)
        if (c == '.') c = DecimalSeparator(culture);
    return s;
}

std::optional<double> ParseDecimal(std::string_view text, Culture culture) {
    std::string s(text);
    char sep = DecimalSeparator(culture);
    for (char& c : s) {
        if (c == '.' || c == ',') {
            // The other culture's separator is an error, not a thousands mark: "1.234,5" fails in
            // Russian.
            if (c != sep) return std::nullopt;
            c = '.';
        }
    }
    double v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::fixed);
    // The end check refuses leftovers, such as the exponent in "1e5", which the fixed format does
    // not read. isfinite is needed because from_chars accepts "inf" and "nan".
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace kravix
