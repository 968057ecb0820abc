#pragma once
// The about screen "about": what the game is, and links to its web site, VK page and store page.
namespace kravix {

inline constexpr const char* kAboutScene = "about";

class about;

about* BuildAboutScreen();

}  // namespace kravix
