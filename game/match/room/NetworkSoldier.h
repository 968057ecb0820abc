#pragma once
// The networked soldier "Controller": the 25 instantiation values its owner sends (the whole
// loadout of the four classes, the actor number, the team) and the set-up every client runs on
// the copy the service creates, the owner's included.
#include <cstdint>
#include <memory>
#include <string_view>

#include "services/net/protocol/Value.h"

namespace kravix {

class StatesManager;
struct MultiplayerRoomState;

inline constexpr std::string_view kSoldierResource = "Controller";
inline constexpr size_t kSoldierDataCount = 25;
// Indices of the values the registry needs.
inline constexpr size_t kDataNetID = 4;
inline constexpr size_t kDataGameClass = 5;
inline constexpr size_t kDataGrimholde = 8;
inline constexpr size_t kDataNikname = 9;

// The values from the profile, in their fixed order.
net::ValueArray BuildInstantiationData(int32_t actor, bool grimholde);

// Stores the values in the soldier, sets it up for a match, gives a remote copy its hook and
// registers it; false (nothing registered) when the values are not 25 of the right types.
bool SetupNetworkSoldier(StatesManager& st, const net::ValueArray& data, bool isLocal,
                         const std::shared_ptr<MultiplayerRoomState>& room);

}  // namespace kravix
