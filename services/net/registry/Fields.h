#pragma once
// Splitting the fields of what the registry stores and the tickets it signs.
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

}  // namespace kravix::net
