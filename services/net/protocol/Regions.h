#pragma once
// The region codes of the room service. One server process may serve any set of them.
#include <array>
#include <string_view>

namespace kravix::net {

inline constexpr std::array<std::string_view, 13> kRegionCodes = {
    "asia", "au", "cae", "eu", "in", "jp", "ru", "rue", "za", "sa", "kr", "us", "usw"};

bool IsRegionCode(std::string_view code);

}  // namespace kravix::net
