#pragma once
// What the lobby lists about a room: its map and size, for bots that join a room by name.
#include <cstdint>
#include <optional>
#include <string>

#include "services/net/client/Client.h"

namespace kravix {

struct ListedRoom {
    std::string name;
    uint8_t mapCode = 0;
    uint8_t maxPlayers = 0;
    uint8_t playerCount = 0;
    bool open = true;
    // "fg" = 1: a quick-play room.
    bool quickPlay = false;
};

// The room as a lobby entry says, or nullopt for an entry without the room properties.
std::optional<ListedRoom> ReadListing(const net::RoomListing& r);

// Connects with `settings`, joins the lobby and waits up to `seconds` for a list that holds the
// room `name`. nullopt with the reason in `error` when there is no server, no such room, or it
// is full or closed.
std::optional<ListedRoom> LookUpRoom(const net::ClientSettings& settings, const std::string& name,
                                     double seconds, std::string& error);

}  // namespace kravix
