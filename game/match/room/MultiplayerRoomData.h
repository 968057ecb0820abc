#pragma once
// The lobby's choice, carried into the match scene: which map, how many players, which camera
// rule, and which room to create or join. One record for the whole process.
#include <cstdint>
#include <string>

namespace kravix {

struct MultiplayerRoomData {
    static inline uint8_t mapCode = 0;
    static inline uint8_t maxPlayers = 10;
    // 0 any view, 1 first person only, 2 third person only.
    static inline uint8_t viewPerson = 0;
    // Empty: quick play.
    static inline std::string roomName;
    // Create `roomName` rather than join it.
    static inline bool createRoom = false;
};

}  // namespace kravix
