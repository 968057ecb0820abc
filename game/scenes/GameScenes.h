#pragma once
// The scenes the client is built with.
#include <string_view>

namespace kravix {

inline constexpr std::string_view kStartScene = "load";
inline constexpr std::string_view kTrainingScene = "polygon";
// The training yard seen through the mission view.
inline constexpr std::string_view kMissionScene = "mission";
inline constexpr std::string_view kLobbyScene = "lobby";
inline constexpr std::string_view kScladScene = "sclad";
inline constexpr std::string_view kShopScene = "shop";

// Registers every scene builder with the scene manager; safe to call often.
void RegisterGameScenes();

}  // namespace kravix
