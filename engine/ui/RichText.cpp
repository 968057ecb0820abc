/*
 * Turns a string with colour tags into a flat list of characters, each carrying its colour and its
 * byte offset in the source. ParseRichText scans the bytes once from left to right and keeps the
 * open colours on a small stack, whose top colours the next character. ParseColor reads the value
 * inside an opening tag, and its result decides whether the tag is consumed or shown as text.
 */
#include "engine/ui/RichText.h"

#include <array>
#include <cctype>

#include "engine/core/Utf8.h"

namespace kravix {
namespace {

struct NamedColor {
    std::string_view name;
    Color32 color;
};

constexpr std::array<NamedColor, 22> kNames = {{
    {"aqua", {0, 255, 255, 255}},     {"black", {0, 0, 0, 255}},
    {"blue", {0, 0, 255, 255}},       {"brown", {165, 42, 42, 255}},
    {"cyan", {0, 255, 255, 255}},     {"darkblue", {0, 0, 160, 255}},
    {"fuchsia", {255, 0, 255, 255}},  {"green", {0, 128, 0, 255}},
    {"grey", {128, 128, 128, 255}},   {"lightblue", {173, 216, 230, 255}},
    {"lime", {0, 255, 0, 255}},       {"magenta", {255, 0, 255, 255}},
    {"maroon", {128, 0, 0, 255}},     {"navy", {0, 0, 128, 255}},
    {"olive", {128, 128, 0, 255}},    {"orange", {255, 165, 0, 255}},
    {"purple", {128, 0, 128, 255}},   {"red", {255, 0, 0, 255}},
    {"silver", {192, 192, 192, 255}}, {"teal", {0, 128, 128, 255}},
    {"white", {255, 255, 255, 255}},  {"yellow", {255, 255, 0, 255}},
}};

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Only `a` is lowered, so `b` must already be lower case, as the names in kNames are. The cast
// keeps bytes above 127 from reaching std::tolower as negative values, which is undefined.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return true;
}

constexpr size_t kMaxDepth = 16;
constexpr std::string_view kOpen = "<color=";
constexpr std::string_view kClose = "</color>";

}  // namespace

bool ParseColor(std::string_view v, Color32& out) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    if (!v.empty() && v[0] == '#') {
        const std::string_view h = v.substr(1);
        // Every digit is checked here, so the lambdas below can combine Hex results without
        // meeting its -1.
        for (char c : h)
            if (Hex(c) < 0) return false;
        const auto pair = [&](size_t i) {
            return static_cast<uint8_t>(Hex(h[i]) * 16 + Hex(h[i + 1]));
        };
        // Times 17 repeats the digit: 'f' gives 15 * 17 = 255 and '8' gives 136, the same as "88".
        const auto single = [&](size_t i) { return static_cast<uint8_t>(Hex(h[i]) * 17); };
        switch (h.size()) {
            case 3:
                out = {single(0), single(1), single(2), 255};
                return true;
            case 4:
                out = {single(0), single(1), single(2), single(3)};
                return true;
            case 6:
                out = {pair(0), pair(2), pair(4), 255};
                return true;
            case 8:
                out = {pair(0), pair(2), pair(4), pair(6)};
                return true;
            default:
                return false;
        }
    }
    for (const NamedColor& n : kNames)
        if (EqualsIgnoreCase(v, n.name)) {
            out = n.color;
            return true;
        }
    return false;
}

void ParseRichText(std::string_view text, bool richText, std::vector<StyledChar>& out) {
    out.clear();
    Color32 stack[kMaxDepth];
    size_t depth = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        if (richText && text[pos] == '<') {
            const std::string_view rest = text.substr(pos);
            if (rest.starts_with(kOpen) && depth < kMaxDepth) {
                const size_t end = rest.find('>');
                Color32 c;
                // For `<color=red>` the '>' is at 10, so ParseColor gets the 3 bytes from 7 and
                // pos moves on by 11. A missing '>' or an unknown colour falls through, and the
                // '<' is emitted like any other character.
                if (end != std::string_view::npos &&
                    ParseColor(rest.substr(kOpen.size(), end - kOpen.size()), c)) {
                    stack[depth++] = c;
                    pos += end + 1;
                    continue;
                }
            } else if (rest.starts_with(kClose) && depth > 0) {
                --depth;
                pos += kClose.size();
                continue;
            }
        }
        // Taken before NextCodePoint moves pos past the character, so it marks the first byte.
        const uint32_t source = static_cast<uint32_t>(pos);
        const char32_t cp = NextCodePoint(text, pos);
        out.push_back(
            {cp, depth ? stack[depth - 1] : Color32(255, 255, 255, 255), depth > 0, source});
    }
}

}  // namespace kravix
