/*
 * Converts between UTF-8 bytes and code points. Reading goes through Decode, which accepts only
 * well-formed sequences: IsValidUtf8 stops at the first failure, while NextCodePoint substitutes
 * U+FFFD and goes on. Counting and offset lookup step with NextCodePoint, so they agree with it on
 * broken text.
 */
#include "engine/core/Utf8.h"

namespace kravix {

namespace {

// Decodes one code point at `pos` into `cp`; false for a broken, overlong or out-of-range
// sequence, in which case `pos` is left where it was.
bool Decode(std::string_view s, size_t& pos, char32_t& cp) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c = byte(pos);
    int extra = 0;
    if (c < 0x80) {
        ++pos;
        cp = c;
        return true;
    } else if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        return false;
    }
    // The last byte needed is at pos + extra, so a sequence cut off by the end of the text is
    // refused before any read.
    if (pos + static_cast<size_t>(extra) >= s.size()) {
        return false;
    }
    // Each continuation byte adds six bits: E2 82 AC starts at 0x02, becomes 0x82, then 0x20AC.
    for (int i = 1; i <= extra; ++i) {
        const unsigned char b = byte(pos + static_cast<size_t>(i));
        if ((b & 0xC0) != 0x80) {
            return false;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Smallest value that needs each length; C0 80 decodes to 0, below 0x80, and is refused as
    // overlong.
    static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return false;
    }
    pos += static_cast<size_t>(extra) + 1;
    return true;
}

}  // namespace

char32_t NextCodePoint(std::string_view s, size_t& pos) {
    char32_t cp = 0;
    if (Decode(s, pos, cp)) return cp;
    // Moving on by one byte keeps callers' loops finite; a cut-off E2 82 therefore gives two
    // U+FFFD. `pos` must be inside the text on entry.
    ++pos;
    return 0xFFFD;
}

bool IsValidUtf8(std::string_view s) {
    char32_t cp = 0;
    for (size_t pos = 0; pos < s.size();)
        if (!Decode(s, pos, cp)) return false;
    return true;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // U+00E9 becomes C3 A9: the top bits give 0xC0 | 0x03, the low six 0x80 | 0x29.
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

size_t CodePointCount(std::string_view s) {
    size_t n = 0;
    for (size_t pos = 0; pos < s.size(); ++n)
        NextCodePoint(s, pos);
    return n;
}

size_t ByteOffsetOf(std::string_view s, size_t index) {
    size_t pos = 0;
    for (size_t i = 0; i < index && pos < s.size(); ++i)
        NextCodePoint(s, pos);
    return pos;
}

}  // namespace kravix
