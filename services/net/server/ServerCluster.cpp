// The cluster side of the room server: this process's rooms go to the shared registry, the
// lobby lists the other processes' rooms too, and a client who wants a room hosted elsewhere is
// sent there with a signed ticket.
#include <random>

#include "engine/core/Log.h"
#include "services/net/registry/HandoffToken.h"
#include "services/net/server/ServerCore.h"

namespace kravix::net {
namespace {

constexpr int32_t kCodeInvalidOperation = 32767;

std::string RandomProcessId() {
    std::random_device random;
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string id;
    // Masking with 15 keeps the low four bits, an index within the sixteen digits: a draw of 29
    // gives 13, the digit d.
    for (int i = 0; i < 12; ++i)
        id.push_back(kDigits[random() & 15]);
    return id;
}

}  // namespace

// Without a registry setting the server runs alone: registry_ stays null, which the methods below
// test for. port_ must already hold the bound port, because it is published to the other
// processes.
bool ServerCore::StartCluster() {
    if (config_.registry.empty()) return true;
    processId_ = RandomProcessId();
    secret_ = config_.clusterSecret;
    if (secret_.empty()) {
        Log::Warning(
            "room server: no cluster_secret set; using the built-in one, which anybody "
            "can read: set your own before players connect");
        secret_ = kDefaultClusterSecret;
    }
    RegistrySettings s;
    // Splits at the last colon, so "cache:6379" gives host "cache" and port 6379.
    const size_t colon = config_.registry.rfind(':');
    s.redisHost = config_.registry.substr(0, colon);
    s.redisPort = static_cast<uint16_t>(std::stoi(config_.registry.substr(colon + 1)));
    s.keyPrefix = config_.registryPrefix;
    s.process = processId_;
    s.address = !config_.advertiseAddress.empty() ? config_.advertiseAddress
                : config_.address == "0.0.0.0"    ? "127.0.0.1"
                                                  : config_.address;
    s.port = port_;
    s.regions = config_.regions;
    s.maxCcu = config_.maxCcu;
    s.expiryMs = config_.registryExpiryMs;
    s.pollMs = config_.registryPollMs;
    registry_ = std::make_unique<RoomRegistry>(std::move(s));
    view_ = registry_->View();
    registry_->Start();
    Log::Info("room server: cluster process " + processId_ + " using the registry at " +
              config_.registry);
    return true;
}

int ServerCore::PlayersInRooms() const {
    int n = 0;
    for (const Region& region : regions_)
        for (const auto& room : region.rooms)
            n += room->playerCount();
    return n;
}

void ServerCore::PublishListing(const Region& region, const RoomListing& listing) {
    if (registry_) registry_->PublishRoom(region.code, listing);
}

// Empty while the registry is unavailable, which makes SyncCluster take the remote rooms off the
// lobby. A room hosted here hides a remote one of the same name, and of two remote ones the first
// is kept.
std::unordered_map<std::string, RoomListing> ServerCore::RemoteListings(
    const Region& region) const {
    std::unordered_map<std::string, RoomListing> out;
    if (!view_ || !view_->available) return out;
    const auto it = view_->rooms.find(region.code);
    if (it == view_->rooms.end()) return out;
    for (const RemoteRoom& room : it->second)
        if (room.listing.visible && !region.byName.contains(room.listing.name))
            out.emplace(room.listing.name, room.listing);
    return out;
}

void ServerCore::SyncCluster(double now) {
    // The division turns milliseconds into seconds and halves them: a poll interval of 1000 ms
    // lets this run every 0.5 s at most.
    if (!registry_ || now - lastClusterSync_ < config_.registryPollMs / 2000.0) return;
    lastClusterSync_ = now;
    // Reported before the early return below, so the load stays current even when the view has not
    // changed.
    registry_->SetLoad(PlayersInRooms(), stats_.rooms.load(std::memory_order_relaxed));
    std::shared_ptr<const ClusterView> view = registry_->View();
    if (view == view_) return;
    // Compared before view_ is replaced. The replacement in turn has to precede the loop, since
    // RemoteListings reads view_.
    const bool availabilityChanged = !view_ || view_->available != view->available;
    view_ = std::move(view);
    stats_.registryState.store(view_->available ? 1 : 0, std::memory_order_relaxed);
    for (size_t r = 0; r < regions_.size(); ++r) {
        Region& region = regions_[r];
        std::unordered_map<std::string, RoomListing> current = RemoteListings(region);
        std::vector<RoomListing> changes;
        // remoteListed is the set from the last sync. A name missing from the current set is sent
        // as removed, whether the room closed, was hidden or is now hosted here.
        for (const auto& [name, old] : region.remoteListed) {
            if (current.contains(name)) continue;
            RoomListing removed;
            removed.name = name;
            removed.removed = true;
            changes.push_back(std::move(removed));
        }
        for (const auto& [name, listing] : current) {
            const auto old = region.remoteListed.find(name);
            // Visibility needs no comparison, because RemoteListings returns visible rooms only.
            if (old == region.remoteListed.end() || old->second.open != listing.open ||
                old->second.playerCount != listing.playerCount ||
                old->second.maxPlayers != listing.maxPlayers ||
                !(old->second.properties == listing.properties))
                changes.push_back(listing);
        }
        // Stored even when nobody is in the lobby, so that the next comparison starts from this
        // state. `changes` holds copies and is not affected by the move.
        region.remoteListed = std::move(current);
        std::vector<size_t> lobby;
        for (size_t i = 0; i < peers_.size(); ++i)
            if (peers_[i].inLobby && peers_[i].region == static_cast<int>(r)) lobby.push_back(i);
        if (lobby.empty()) continue;
        if (availabilityChanged)
            Deliver(Pack(RoomListState{view_->available}, kReliableChannel), lobby,
                    kReliableChannel, true);
        if (!changes.empty()) SendRoomList(lobby, changes);
    }
}

// Picks the least loaded other process serving the region, if it is strictly less loaded than this
// one. With 30 players of 100 here (0.3) and others at 0.5, 0.2 and 0.1, the last is chosen; at
// equal load the result is null. The pointer leads into view_, so it must not be kept past a
// SyncCluster that replaces the view.
const ProcessInfo* ServerCore::HostForNewRoom(const Region& region) const {
    if (!view_ || !view_->available) return nullptr;
    // The cast keeps the fraction; integer division would make 30 of 100 a load of 0.
    const double ownLoad = static_cast<double>(PlayersInRooms()) / config_.maxCcu;
    const ProcessInfo* best = nullptr;
    for (const ProcessInfo& p : view_->processes) {
        if (p.id == processId_ || !p.Serves(region.code)) continue;
        if (p.Load() < ownLoad && (!best || p.Load() < best->Load())) best = &p;
    }
    return best;
}

void ServerCore::SendElsewhere(size_t index, const ProcessInfo& host, const std::string& room) {
    const Region& region = regions_[peers_[index].region];
    // The claim binds the ticket to one process, region and room until it expires. Expiry uses the
    // wall clock because another process checks it, so the machines' clocks must roughly agree.
    HandoffClaim claim{host.id, region.code, room, WallClockMs() + config_.handoffTokenMs};
    RoomElsewhere m;
    m.address = host.address;
    m.port = host.port;
    m.name = room;
    m.token = SignHandoffToken(claim, secret_);
    stats_.handoffsSent.fetch_add(1, std::memory_order_relaxed);
    Send(index, m);
}

// A client with no ticket passes, as there is nothing to check. On false the failure has already
// been sent to the client, so the caller has only to stop.
bool ServerCore::AcceptToken(size_t index, Operation operation, const std::string& token,
                             const std::string& room) {
    if (token.empty()) return true;
    const std::string& region = regions_[peers_[index].region].code;
    // Without a registry this process belongs to no cluster, so a ticket shown here counts as
    // meant for another process.
    const TokenCheck check =
        registry_ ? CheckHandoffToken(token, secret_, processId_, region, room, WallClockMs())
                  : TokenCheck::OtherProcess;
    if (check == TokenCheck::Valid) {
        stats_.handoffsAccepted.fetch_add(1, std::memory_order_relaxed);
        return true;
    }
    stats_.tokenRefusals.fetch_add(1, std::memory_order_relaxed);
    Log::Warning(std::string("room server: refused a hand-off ticket: ") + TokenCheckText(check));
    Fail(index, operation, kCodeInvalidOperation, "the hand-off ticket is not valid here");
    return false;
}

}  // namespace kravix::net
