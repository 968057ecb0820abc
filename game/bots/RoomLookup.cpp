/*
 * Looks up one room by name with a short-lived client of its own. LookUpRoom services that client
 * about every 10 ms while the listener gathers lobby updates into a local list, and the matching
 * entry goes through ReadListing. The calling thread blocks until a match or the deadline; how far
 * the attempt got then decides the error text.
 */
#include "game/bots/RoomLookup.h"

#include <chrono>
#include <thread>
#include <vector>

#include "services/net/client/ClientListener.h"

namespace kravix {
namespace {

struct ListWatch : net::ClientListener {
    std::vector<net::RoomListing> rooms;
    bool listed = false;
    void OnRoomListUpdate(const std::vector<net::RoomListing>& list) override {
        // Updates name the rooms that changed; the first one is the whole list.
        for (const net::RoomListing& r : list) {
            // Dropping the old entry first keeps one per name: a changed room replaces its stale
            // copy, a removed one just goes.
            std::erase_if(rooms, [&](const net::RoomListing& o) { return o.name == r.name; });
            if (!r.removed) rooms.push_back(r);
        }
        listed = true;
    }
};

}  // namespace

std::optional<ListedRoom> ReadListing(const net::RoomListing& r) {
    const net::Value* map = r.properties.Find("map");
    if (!map || map->type() != net::ValueType::Byte) return std::nullopt;
    ListedRoom out;
    out.name = r.name;
    out.mapCode = map->AsByte();
    out.maxPlayers = r.maxPlayers;
    out.playerCount = r.playerCount;
    out.open = r.open;
    // Unlike "map", a missing "fg" or one of another type does not reject the entry.
    const net::Value* fg = r.properties.Find("fg");
    out.quickPlay = fg && fg->type() == net::ValueType::Byte && fg->AsByte() == 1;
    return out;
}

std::optional<ListedRoom> LookUpRoom(const net::ClientSettings& settings, const std::string& name,
                                     double seconds, std::string& error) {
    net::Client client(settings);
    ListWatch watch;
    client.AddListener(&watch);
    client.ConnectUsingSettings();
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    bool asked = false;
    std::optional<ListedRoom> found;
    while (std::chrono::steady_clock::now() < until) {
        client.Service();
        // Asked again on each pass until JoinLobby accepts; a flag still false at the deadline
        // means no server was ready.
        if (!asked && client.IsConnectedAndReady()) asked = client.JoinLobby();
        if (watch.listed) {
            for (const net::RoomListing& r : watch.rooms)
                if (r.name == name) found = ReadListing(r);
            if (found) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The listener is destroyed before the client, being declared after it, so it is unregistered
    // first.
    client.RemoveListener(&watch);
    client.Disconnect();
    if (!asked) {
        error = "no room server answers at " + settings.serverAddress + ":" +
                std::to_string(settings.port);
        return std::nullopt;
    }
    if (!found) {
        error = "the server lists no room \"" + name + "\"";
        return std::nullopt;
    }
    if (!found->open || found->playerCount >= found->maxPlayers) {
        error = "the room \"" + name + "\" is full or closed";
        return std::nullopt;
    }
    return found;
}

}  // namespace kravix
