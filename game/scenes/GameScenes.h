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

// The engine as a client without a screen runs it (bots, tests, benches): the null renderer, the
// UI and input, sound on a null device that keeps no record of what it plays, the map assets.
void StartHeadlessClient();

}  // namespace kravix
