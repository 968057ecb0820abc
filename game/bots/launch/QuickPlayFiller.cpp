/*
 * Keeps a table of quick-play rooms that are short of players and starts bots for those that have
 * waited long enough. The client's callbacks write the table: room list updates add, refresh and
 * drop entries, and a disconnect empties it. Tick services the client, then takes one step per
 * call towards being connected and in the lobby, and reads the table once it is there.
 */
#include "game/bots/launch/QuickPlayFiller.h"

#include "engine/core/Log.h"

namespace kravix {
namespace {

// A launch that has not filled its room gets another go after this long.
constexpr std::chrono::seconds kRelaunch{30};
constexpr std::chrono::seconds kReconnect{2};

}  // namespace

QuickPlayFiller::QuickPlayFiller(FillerSettings settings, BotLauncher& launcher)
    : settings_(std::move(settings)), launcher_(launcher), client_(settings_.client) {
    client_.AddListener(this);
}

QuickPlayFiller::~QuickPlayFiller() {
    // Leaves the listener list before disconnecting, so the disconnect is not reported to an
    // object being torn down.
    client_.RemoveListener(this);
    client_.Disconnect();
}

void QuickPlayFiller::OnDisconnected(net::DisconnectCause) {
    rooms_.clear();
    retryAt_ = Clock::now() + kReconnect;
}

void QuickPlayFiller::OnRoomListUpdate(const std::vector<net::RoomListing>& list) {
    const Clock::time_point now = Clock::now();
    for (const net::RoomListing& r : list) {
        std::optional<ListedRoom> room = ReadListing(r);
        const bool waiting = room && !r.removed && room->quickPlay && room->open &&
                             room->playerCount > 0 && room->playerCount < room->maxPlayers;
        if (!waiting) {
            // A room that fills up loses its entry, so if a player leaves later its wait starts
            // again from zero.
            rooms_.erase(r.name);
            continue;
        }
        // An existing entry keeps its first-seen time: a room listed at 0 s and updated at 6 s is
        // still due at 10 s with the default wait.
        auto [it, fresh] = rooms_.try_emplace(r.name, Waiting{*room, now});
        if (!fresh) it->second.room = *room;
    }
}

void QuickPlayFiller::Tick() {
    client_.Service();
    const Clock::time_point now = Clock::now();
    if (!client_.IsConnected() && now >= retryAt_) {
        retryAt_ = now + kReconnect;
        client_.ConnectUsingSettings();
        return;
    }
    if (!client_.IsConnectedAndReady()) return;
    if (!client_.InLobby()) {
        client_.JoinLobby();
        return;
    }
    const auto wait = std::chrono::duration<double>(settings_.wait);
    for (auto& [name, w] : rooms_) {
        if (now - w.since < wait || launcher_.Running(name)) continue;
        if (w.launched != Clock::time_point{} && now - w.launched < kRelaunch) continue;
        BotLaunch l;
        l.address = settings_.client.serverAddress;
        l.port = settings_.client.port;
        l.region = client_.CurrentRegion();
        l.room = name;
        l.count = w.room.maxPlayers - w.room.playerCount;
        l.skill = settings_.skill;
        l.seed = seed_++;
        l.profiles = settings_.profiles;
        std::string error;
        // Stamped before the attempt, so a failed launch also waits out kRelaunch instead of
        // failing again on the next Tick.
        w.launched = now;
        if (launcher_.Launch(l, error))
            filled_.push_back(name);
        else
            Log::Warning("bots: " + error);
    }
}

}  // namespace kravix
