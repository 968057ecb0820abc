#pragma once
// Reading the fields of settings, of what the registry stores and of the tickets it signs.
#include <charconv>
#include <string_view>
#include <vector>

namespace kravix::net {

// Every field between separators, empty ones included.
inline std::vector<std::string_view> SplitFields(std::string_view s, char separator) {
    std::vector<std::string_view> fields;
    for (;;) {
        const size_t at = s.find(separator);
        fields.push_back(s.substr(0, at));
        if (at == std::string_view::npos) return fields;
        s.remove_prefix(at + 1);
    }
}

// A whole number in [low, high] and nothing else; `out` is left alone otherwise.
inline bool ParseBoundedInt(std::string_view text, int low, int high, int& out) {
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < low || v > high) return false;
    out = v;
    return true;
}

}  // namespace kravix::net
