#pragma once
// The lobby's two languages and its region table.
#include <array>
#include <string>
#include <string_view>

namespace kravix {

// The English text when the profile's language flag asks for it, else the Russian one.
std::string_view Lang(std::string_view ru, std::string_view en);

// Region dropdown index to region code; index 0 (and any outside the table) is the best region,
// the empty code.
inline constexpr std::array<std::string_view, 14> kLobbyRegions = {
    "", "asia", "au", "cae", "eu", "in", "jp", "ru", "rue", "za", "sa", "kr", "us", "usw"};

// The dropdown index of a region code; codes outside the table, and the empty one, give 0.
int RegionIndex(std::string_view code);

}  // namespace kravix
