#pragma once
// Animator names by number. FNV-1a over the UTF-8 bytes: the same value on every machine, so
// state hashes can travel over the network.
#include <cstdint>
#include <string_view>

namespace kravix {

constexpr int32_t StringToHash(std::string_view name) {
    uint32_t h = 2166136261u;
    for (char c : name) {
        h ^= static_cast<uint8_t>(c);
        h *= 16777619u;
    }
    return static_cast<int32_t>(h);
}

}  // namespace kravix
