/*
 * Answers what a connected peer asks about lobbies, rooms, objects and relayed messages. Each
 * request is checked first and turned down with Fail, which sends an answer, or with Reject alone;
 * only then does it change a Room, and the members hear of it. Changes to a room's stored bytes
 * are followed by a correction of the server-wide total, against which later requests are
 * measured. Creating and joining both end in Enter, and leaving runs through LeaveRoomOf, which
 * also destroys an emptied room. Room changes reach the registry at once through ReportRoom, but
 * the lobby only when FlushLobbies runs.
 */
#include "services/net/server/ServerCore.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "services/net/protocol/WireCodec.h"

namespace kravix::net {
namespace {

// Failure codes as the game's service reports them.
constexpr int32_t kCodeInvalidOperation = 32767;
constexpr int32_t kCodeRoomExists = 32766;
constexpr int32_t kCodeRoomFull = 32765;
constexpr int32_t kCodeRoomClosed = 32764;
constexpr int32_t kCodeNoMatch = 32760;
constexpr int32_t kCodeRoomMissing = 32758;

// Shared by the three operations that can bring a player into a room, so that running out of
// memory budget reads the same in each.
constexpr const char* kBudgetMessage = "the server holds too much data now";

}  // namespace

// A null result has already been rejected, so callers just return; rejecting again would count one
// request twice.
Room* ServerCore::RoomOf(size_t index) {
    Room* room = peers_[index].room;
    if (!room) Reject(index);
    return room;
}

// For operations whose client waits for an outcome. Ordinary failures, such as a full room, also
// go through Reject and are counted there.
void ServerCore::Fail(size_t index, Operation operation, int32_t code, const char* message) {
    Reject(index);
    OperationFailed failed;
    failed.operation = static_cast<uint8_t>(operation);
    failed.code = code;
    failed.message = message;
    Send(index, failed);
}

// Only the room limit and the server budget have counters of their own; any other cause shows up
// in the debug log alone.
void ServerCore::CountRefusal(Refusal refusal, const char* what) {
    if (refusal == Refusal::RoomLimit)
        stats_.roomLimitRefusals.fetch_add(1, std::memory_order_relaxed);
    if (refusal == Refusal::ServerBudget)
        stats_.budgetRefusals.fetch_add(1, std::memory_order_relaxed);
    Log::Debug(std::string("room server: refused ") + what + ": " + RefusalText(refusal));
}

// `before` must be the room's size as held_ last counted it, or the total drifts for good. With
// 1000 held and a room growing from 200 to 250, the total becomes 1000 - 200 + 250 = 1050. A new
// room passes 0 and so adds its whole size.
void ServerCore::Account(const Room& room, size_t before) {
    held_ = held_ - before + room.held();
    stats_.heldBytes.store(held_, std::memory_order_relaxed);
}

// peer.region indexes regions_ directly here and in the handlers below, and it starts at -1, so a
// region must have been set before any of them runs.
void ServerCore::Handle(size_t index, JoinLobby&) {
    Peer& peer = peers_[index];
    if (peer.room || peer.inLobby) {
        Reject(index);
        return;
    }
    peer.inLobby = true;
    Send(index, LobbyJoined{});
    // Every room as it is now, changes the lobby has not heard yet included; the room counts as
    // listed from here on, so that hiding it is told.
    std::vector<RoomListing> listings;
    for (const auto& room : regions_[peer.region].rooms) {
        if (!room->visible()) continue;
        room->listed = true;
        listings.push_back(room->Listing());
    }
    // Taken from what this lobby last heard, not from the newest view, so that the newcomer starts
    // level with the peers already there and later updates fit both.
    for (const auto& [name, listing] : regions_[peer.region].remoteListed)
        listings.push_back(listing);
    SendRoomList(std::span<const size_t>(&index, 1), listings);
    // Sent only when there is a registry whose view is absent or unavailable, as the list just
    // sent may then lack other processes' rooms.
    if (registry_ && !(view_ && view_->available)) Send(index, RoomListState{false});
}

void ServerCore::Handle(size_t index, LeaveLobby&) {
    Peer& peer = peers_[index];
    if (!peer.inLobby) {
        Reject(index);
        return;
    }
    peer.inLobby = false;
    Send(index, LobbyLeft{});
}

// Splits the listings into messages of at most kMaxRoomsPerList rooms. If that were 100, 250
// listings would leave as 100, 100 and 50, and 200 as two full parts with no empty one after them.
void ServerCore::SendRoomList(std::span<const size_t> receivers,
                              const std::vector<RoomListing>& listings) {
    if (receivers.empty()) return;
    // An empty list still tells a newcomer that there is nothing. Each part is encoded once for
    // every receiver.
    size_t at = 0;
    do {
        RoomList list;
        const size_t n = std::min<size_t>(kMaxRoomsPerList, listings.size() - at);
        list.rooms.assign(listings.begin() + at, listings.begin() + at + n);
        Deliver(Pack(list, kReliableChannel), receivers, kReliableChannel, true);
        at += n;
    } while (at < listings.size());
}

// For region "eu" and serial 7 this gives "room-eu-7", or "room-eu-p1-7" in a process with the id
// "p1". The loop is needed because a client may have chosen such a name itself. Serials are shared
// with the Room objects, so they rise without being consecutive in names.
std::string ServerCore::UniqueRoomName(const Region& region) {
    std::string name;
    // In a cluster the process's id keeps generated names apart from the other processes' ones.
    const std::string stem =
        "room-" + region.code + "-" + (processId_.empty() ? "" : processId_ + "-");
    do {
        name = stem + std::to_string(nextRoomSerial_++);
    } while (region.byName.contains(name));
    return name;
}

// The checks run from cheap and local to shared: name, ticket, sizes, budget, choice of host, and
// last the claim in the registry. Nothing can refuse after the claim, so no name stays claimed for
// a room that was not made.
void ServerCore::Handle(size_t index, CreateRoom& m) {
    Peer& peer = peers_[index];
    Region& region = regions_[peer.region];
    if (peer.room) {
        Fail(index, Operation::CreateRoom, kCodeInvalidOperation, "already in a room");
        return;
    }
    // The view is only the latest picture of the other processes, so this catches most clashes
    // early; Claim below decides the rest.
    if (!m.name.empty() &&
        (region.byName.contains(m.name) || (view_ && view_->FindRoom(region.code, m.name)))) {
        Fail(index, Operation::CreateRoom, kCodeRoomExists, "a room with this name exists");
        return;
    }
    // AcceptToken has already failed the operation when it returns false, so there is nothing left
    // to send.
    if (!m.token.empty() && !AcceptToken(index, Operation::CreateRoom, m.token, m.name)) return;
    if (!FitsListings(WithoutNulls(m.properties), m.lobbyProperties) ||
        EncodedSize(m.playerProperties) > kMaxPlayerPropertiesBytes) {
        Fail(index, Operation::CreateRoom, kCodeInvalidOperation, "properties too large");
        return;
    }
    // The room and its first player are measured together because Enter adds the player without a
    // check that could refuse him.
    if (Room::RoomBytes(m.properties, m.lobbyProperties) + Room::MemberBytes(m.playerProperties) >
        Spare()) {
        CountRefusal(Refusal::ServerBudget, "a room");
        Fail(index, Operation::CreateRoom, kCodeInvalidOperation, kBudgetMessage);
        return;
    }
    // A new room goes to the least loaded process; one sent here with a ticket stays.
    if (m.token.empty()) {
        if (const ProcessInfo* host = HostForNewRoom(region)) {
            // An unnamed room is named by its host, so that the name says where it lives.
            SendElsewhere(index, *host, m.name);
            return;
        }
    }
    std::string name = m.name.empty() ? UniqueRoomName(region) : m.name;
    // Only Taken stops the creation; any other result lets the room open. Generated names are not
    // claimed here, as their stem already holds the process's id.
    if (registry_ && !m.name.empty() && registry_->Claim(region.code, name) == ClaimResult::Taken) {
        Fail(index, Operation::CreateRoom, kCodeRoomExists, "a room with this name exists");
        return;
    }
    const RoomLimits limits{config_.roomMaxObjects, static_cast<size_t>(config_.roomObjectBytes)};
    auto room = std::make_unique<Room>(name, nextRoomSerial_++, m, limits);
    // Relay draws on this budget for every message, so it is set before anyone can enter.
    room->relayBudget.Reset(config_.roomRelayBytesPerSecond, config_.roomRelayBytesPerSecond,
                            Now());
    Account(*room, 0);
    // The reference outlives the moves below because the Room itself stays where it is on the
    // heap; only the pointer to it changes hands.
    Room& created = *room;
    // The raw pointer must be taken before the next line moves the unique_ptr away. Both
    // containers have to be updated together, here and in LeaveRoomOf.
    region.byName.emplace(std::move(name), room.get());
    region.rooms.push_back(std::move(room));
    stats_.rooms.fetch_add(1, std::memory_order_relaxed);
    Enter(index, region, created, std::move(m.playerProperties));
}

// A room of this process wins over the view. Hidden rooms can be joined too, since a join by name
// does not look at the visible flag.
void ServerCore::Handle(size_t index, JoinRoom& m) {
    Peer& peer = peers_[index];
    Region& region = regions_[peer.region];
    if (peer.room) {
        Fail(index, Operation::JoinRoom, kCodeInvalidOperation, "already in a room");
        return;
    }
    const auto it = region.byName.find(m.name);
    if (it == region.byName.end()) {
        // A peer that came with a ticket is not sent on again: if the room has gone meanwhile, he
        // hears that it is missing instead of being passed between processes.
        const RemoteRoom* remote =
            view_ && m.token.empty() ? view_->FindRoom(region.code, m.name) : nullptr;
        const ProcessInfo* host = remote ? view_->Find(remote->process) : nullptr;
        if (!host) {
            Fail(index, Operation::JoinRoom, kCodeRoomMissing, "no room with this name");
        } else if (!remote->listing.open) {
            // Judged by the listing, which may lag behind the room, but it saves a hand-off that
            // would most likely fail. A maxPlayers of 0 means no limit.
            Fail(index, Operation::JoinRoom, kCodeRoomClosed, "the room is closed");
        } else if (remote->listing.maxPlayers != 0 &&
                   remote->listing.playerCount >= remote->listing.maxPlayers) {
            Fail(index, Operation::JoinRoom, kCodeRoomFull, "the room is full");
        } else {
            SendElsewhere(index, *host, m.name);
        }
        return;
    }
    // Called even when the token is empty, unlike in CreateRoom, so an ordinary join passes
    // through it as well.
    if (!AcceptToken(index, Operation::JoinRoom, m.token, m.name)) return;
    Room& room = *it->second;
    if (!room.open()) {
        Fail(index, Operation::JoinRoom, kCodeRoomClosed, "the room is closed");
        return;
    }
    if (room.full()) {
        Fail(index, Operation::JoinRoom, kCodeRoomFull, "the room is full");
        return;
    }
    if (EncodedSize(m.playerProperties) > kMaxPlayerPropertiesBytes) {
        Fail(index, Operation::JoinRoom, kCodeInvalidOperation, "properties too large");
        return;
    }
    // Only the player's own bytes are new here, as the room is already part of the total.
    if (Room::MemberBytes(m.playerProperties) > Spare()) {
        CountRefusal(Refusal::ServerBudget, "a player");
        Fail(index, Operation::JoinRoom, kCodeInvalidOperation, kBudgetMessage);
        return;
    }
    Enter(index, region, room, std::move(m.playerProperties));
}

// Finds a room but does not create one; without a match the client gets kCodeNoMatch. Size and
// budget are checked before the search because they do not depend on which room is found.
void ServerCore::Handle(size_t index, JoinRandomRoom& m) {
    Peer& peer = peers_[index];
    Region& region = regions_[peer.region];
    if (peer.room) {
        Fail(index, Operation::JoinRandomRoom, kCodeInvalidOperation, "already in a room");
        return;
    }
    if (EncodedSize(m.playerProperties) > kMaxPlayerPropertiesBytes) {
        Fail(index, Operation::JoinRandomRoom, kCodeInvalidOperation, "properties too large");
        return;
    }
    if (Room::MemberBytes(m.playerProperties) > Spare()) {
        CountRefusal(Refusal::ServerBudget, "a player");
        Fail(index, Operation::JoinRandomRoom, kCodeInvalidOperation, kBudgetMessage);
        return;
    }
    // The oldest matching room first, so that rooms fill up one after another.
    for (const auto& room : region.rooms) {
        if (!room->accepting() || !room->visible()) continue;
        // A wish of 0 takes rooms of any size; otherwise the size must be equal, so a wish for 4
        // passes over a room for 8 even when it has space.
        if (m.maxPlayers != 0 && room->maxPlayers() != m.maxPlayers) continue;
        if (!room->properties().Includes(m.expectedProperties)) continue;
        Enter(index, region, *room, std::move(m.playerProperties));
        return;
    }
    // Then the other processes' rooms, as their lobby listings show them.
    if (view_ && view_->available) {
        const auto it = view_->rooms.find(region.code);
        for (const RemoteRoom& r :
             it == view_->rooms.end() ? std::vector<RemoteRoom>{} : it->second) {
            const RoomListing& l = r.listing;
            if (!l.open || !l.visible || (l.maxPlayers != 0 && l.playerCount >= l.maxPlayers))
                continue;
            if (m.maxPlayers != 0 && l.maxPlayers != m.maxPlayers) continue;
            if (!l.properties.Includes(m.expectedProperties)) continue;
            // A room whose process is no longer in the view is skipped, and the search goes on
            // with the next one.
            if (const ProcessInfo* host = view_->Find(r.process)) {
                SendElsewhere(index, *host, l.name);
                return;
            }
        }
    }
    Fail(index, Operation::JoinRandomRoom, kCodeNoMatch, "no matching room");
}

// Callers must have checked openness, space and budget already, for nothing here can refuse. The
// peer leaves the lobby silently, without a LobbyLeft.
void ServerCore::Enter(size_t index, Region& region, Room& room, Properties playerProperties) {
    Peer& peer = peers_[index];
    peer.inLobby = false;
    peer.room = &room;
    const size_t before = room.held();
    peer.actor = room.AddMember(index, std::move(playerProperties));
    Account(room, before);

    // Filled after AddMember, so the player list includes the newcomer himself and the master is
    // the current one.
    Joined joined;
    joined.name = room.name();
    joined.actor = peer.actor;
    joined.master = room.master();
    joined.maxPlayers = room.maxPlayers();
    joined.open = room.open();
    joined.visible = room.visible();
    joined.properties = room.properties();
    joined.lobbyProperties = room.lobbyProperties();
    for (const RoomMember& member : room.members())
        joined.players.push_back({member.actor, member.properties});
    joined.tickPhaseUs = room.TickPhaseUs(Now());
    // Goes out ahead of the objects on the same reliable channel, so the client knows the room
    // before it has to build anything in it.
    Send(index, joined);
    // Every live object, in creation order, for the newcomer to build.
    for (const RoomObject& object : room.objects())
        Send(index, ObjectCreated{object.info});

    // Relies on AddMember putting the newcomer last. His properties were moved into the room
    // above, so they are read back from there.
    SendToRoom(room, PlayerEntered{{peer.actor, room.members().back().properties}}, peer.actor);
    ReportRoom(region, room);
}

// Does nothing for a peer outside a room. The last one out also destroys the room, so no Room
// pointer kept by a caller may be used afterwards.
void ServerCore::LeaveRoomOf(size_t index) {
    Peer& peer = peers_[index];
    Room* room = peer.room;
    if (!room) return;
    const int32_t actor = peer.actor;
    peer.room = nullptr;
    peer.actor = 0;
    const size_t before = room->held();
    room->RemoveMember(actor);
    Account(*room, before);
    Region& region = regions_[peer.region];
    if (!room->empty()) {
        // The leaver is no longer a member and does not get this. The master is read after the
        // removal, so the others learn who holds the role now.
        SendToRoom(*room, PlayerLeft{actor, room->master()}, 0);
        ReportRoom(region, *room);
        return;
    }
    // A room the lobby never heard of needs no removal notice.
    if (room->listed) region.gone.push_back(room->name());
    RoomListing removed;
    removed.name = room->name();
    removed.removed = true;
    PublishListing(region, removed);
    // FlushLobbies follows these pointers, so one left behind would point to a destroyed room.
    std::erase(region.changed, room);
    // Account above took off only what the departing member freed; this takes off what the room
    // still held.
    held_ -= room->held();
    stats_.heldBytes.store(held_, std::memory_order_relaxed);
    region.byName.erase(room->name());
    // Destroys the room, so it comes after the last use of its name.
    std::erase_if(region.rooms, [&](const std::unique_ptr<Room>& r) { return r.get() == room; });
    stats_.rooms.fetch_sub(1, std::memory_order_relaxed);
}

// The peer is not put back in the lobby; he has to join it again to get room lists.
void ServerCore::Handle(size_t index, LeaveRoom&) {
    // Leaving as an inactive player is leaving: nobody keeps a seat for him. The answer comes
    // even outside a room, so that a client which gave up joining hears that it is out.
    LeaveRoomOf(index);
    Send(index, LeftRoom{});
}

// The room's properties and its open and visible flags belong to the master client: the game
// changes them only from there, and a member who could close the room would lock newcomers out.
Room* ServerCore::RoomMasteredBy(size_t index) {
    Room* room = RoomOf(index);
    if (room && room->master() != peers_[index].actor) {
        stats_.notMasterRefusals.fetch_add(1, std::memory_order_relaxed);
        Reject(index);
        return nullptr;
    }
    return room;
}

// The whole room hears the change, the master included, and only the keys sent are passed on. The
// registry and lobby are told only if a listed property is touched.
void ServerCore::Handle(size_t index, SetRoomProperties& m) {
    Room* room = RoomMasteredBy(index);
    if (!room) return;
    const size_t before = room->held();
    const Refusal refusal = room->MergeProperties(m.properties, Spare());
    // Runs before the refusal is looked at, so the total matches the room whatever the merge did.
    Account(*room, before);
    if (refusal != Refusal::None) {
        Reject(index);
        CountRefusal(refusal, "room properties");
        return;
    }
    SendToRoom(*room, RoomPropertiesChanged{m.properties}, 0);
    if (room->TouchesLobbyProperties(m.properties))
        ReportRoom(regions_[peers_[index].region], *room);
}

void ServerCore::Handle(size_t index, SetRoomFlags& m) {
    Room* room = RoomMasteredBy(index);
    if (!room) return;
    // Setting the flags to what they already are is no offence, but it causes no traffic either.
    if (room->open() == m.open && room->visible() == m.visible) return;
    room->SetFlags(m.open, m.visible);
    SendToRoom(*room, RoomFlagsChanged{m.open, m.visible}, 0);
    ReportRoom(regions_[peers_[index].region], *room);
}

void ServerCore::Handle(size_t index, SetPlayerProperties& m) {
    Room* room = RoomOf(index);
    if (!room) return;
    RoomMember* member = room->FindMember(peers_[index].actor);
    if (!member) {
        Reject(index);
        return;
    }
    const size_t before = room->held();
    const Refusal refusal = room->MergeMemberProperties(*member, m.properties, Spare());
    Account(*room, before);
    if (refusal != Refusal::None) {
        Reject(index);
        CountRefusal(refusal, "player properties");
        return;
    }
    SendToRoom(*room, PlayerPropertiesChanged{member->actor, m.properties}, 0);
}

// The owner is the sender's actor number, not something the message could claim.
void ServerCore::Handle(size_t index, CreateObject& m) {
    Room* room = RoomOf(index);
    if (!room) return;
    const int32_t actor = peers_[index].actor;
    ObjectInfo info{m.id,       actor,   std::move(m.resource), m.position,
                    m.rotation, m.group, std::move(m.data)};
    // Must come before the announcement, since the others could not be told to forget an object
    // that was refused later.
    if (const Refusal refusal = room->CanCreateObject(actor, info, Spare());
        refusal != Refusal::None) {
        Reject(index);
        CountRefusal(refusal, "an object");
        return;
    }
    // Sent before AddObject because that call moves `info` away. The creator is left out.
    SendToRoom(*room, ObjectCreated{info}, actor);
    const size_t before = room->held();
    room->AddObject(std::move(info));
    Account(*room, before);
}

void ServerCore::Handle(size_t index, CallMethod& m) {
    Room* room = RoomOf(index);
    if (!room) return;
    // Ids below kObjectsPerActor belong to scene objects, which are not looked up here; any other
    // id must name a live object.
    if (m.objectId >= kObjectsPerActor && !room->FindObject(m.objectId)) {
        Reject(index);
        return;
    }
    const int32_t sender = peers_[index].actor;
    const MethodCalled call{sender, m.objectId, std::move(m.method), std::move(m.args)};
    // receivers_ is shared with SendToRoom, which clears it, so nothing may send to a room between
    // filling it and Relay.
    receivers_.clear();
    switch (static_cast<RpcTarget>(m.target)) {
        case RpcTarget::All:  // the sender has run it already
        case RpcTarget::Others:
            for (const RoomMember& member : room->members())
                if (member.actor != sender) receivers_.push_back(member.peer);
            break;
        // The sender gets his own call back, so he runs it in its place among the relayed ones
        // rather than at once.
        case RpcTarget::AllViaServer:
            for (const RoomMember& member : room->members())
                receivers_.push_back(member.peer);
            break;
        case RpcTarget::MasterClient:
            // The lookup is used without a null check, so the room's master must at all times be
            // one of its members. That may be the sender himself.
            receivers_.push_back(room->FindMember(room->master())->peer);
            break;
    }
    // The relay budget pays for every copy: 100 bytes to 7 receivers cost 700. If that is too
    // much, nobody gets the call, even though the channel is reliable.
    if (!receivers_.empty()) Relay(*room, call, kReliableChannel);
}

void ServerCore::Handle(size_t index, RaiseEvent& m, uint8_t channel) {
    Room* room = RoomOf(index);
    if (!room) return;
    const int32_t sender = peers_[index].actor;
    const EventRaised event{sender, m.code, std::move(m.content)};
    receivers_.clear();
    switch (static_cast<ReceiverGroup>(m.receivers)) {
        case ReceiverGroup::Others:
            for (const RoomMember& member : room->members())
                if (member.actor != sender) receivers_.push_back(member.peer);
            break;
        // Here the sender is included, whereas All in CallMethod leaves him out.
        case ReceiverGroup::All:
            for (const RoomMember& member : room->members())
                receivers_.push_back(member.peer);
            break;
        case ReceiverGroup::MasterClient:
            receivers_.push_back(room->FindMember(room->master())->peer);
            break;
    }
    // Leaves on the channel handed to this handler, so the sender's choice of delivery is kept.
    if (!receivers_.empty()) Relay(*room, event, channel);
}

// Tells whether a state may be relayed. A sender without the right to the object is rejected; an
// outdated sequence is only counted and dropped, because late datagrams are normal on an
// unreliable channel.
bool ServerCore::AcceptState(size_t index, Room& room, int32_t objectId, int32_t sequence,
                             const Vector3* position, const Quaternion* rotation) {
    const int32_t sender = peers_[index].actor;
    if (objectId < kObjectsPerActor) {
        if (sender != room.master()) {
            Reject(index);
            return false;
        }
        // The room tracks sequences for scene objects by id. No position is stored for them.
        if (room.AcceptSceneSequence(objectId, sequence)) return true;
        stats_.staleStatesDropped.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    RoomObject* object = room.FindObject(objectId);
    if (!object || object->info.owner != sender) {
        Reject(index);
        return false;
    }
    // Comes before the position is stored, or a late datagram would move the object back for those
    // who join afterwards.
    if (!Room::AcceptSequence(*object, sequence)) {
        stats_.staleStatesDropped.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    // Late joiners then create the object where it is now.
    if (position) object->info.position = *position;
    if (rotation) object->info.rotation = *rotation;
    return true;
}

void ServerCore::Handle(size_t index, SendState& m) {
    Room* room = RoomOf(index);
    if (!room || !AcceptState(index, *room, m.objectId, m.sequence, nullptr, nullptr)) return;
    const int32_t sender = peers_[index].actor;
    receivers_.clear();
    for (const RoomMember& member : room->members())
        if (member.actor != sender) receivers_.push_back(member.peer);
    if (receivers_.empty()) return;
    const StateRelayed relayed{sender, m.objectId, m.sequence, std::move(m.values)};
    // Unreliable, since the next state replaces a lost one.
    Relay(*room, relayed, kUnreliableChannel);
}

void ServerCore::Handle(size_t index, SendStateTransform& m) {
    Room* room = RoomOf(index);
    if (!room || !AcceptState(index, *room, m.objectId, m.sequence, &m.position, &m.rotation))
        return;
    const int32_t sender = peers_[index].actor;
    receivers_.clear();
    for (const RoomMember& member : room->members())
        if (member.actor != sender) receivers_.push_back(member.peer);
    // Checked only after AcceptState, so an owner alone in the room still updates the position
    // that a later joiner receives.
    if (receivers_.empty()) return;
    const StateTransformRelayed relayed{sender,     m.objectId, m.sequence,
                                        m.position, m.rotation, std::move(m.values)};
    Relay(*room, relayed, kUnreliableChannel);
}

void ServerCore::ReportRoom(Region& region, Room& room) {
    // The registry hears at once; the other processes' lobbies are what it must not delay.
    PublishListing(region, room.Listing());
    // The flag keeps a room in the list once however often it changes: ten changes within an
    // interval make ten publications but one lobby entry. FlushLobbies clears it.
    if (room.lobbyChanged) return;
    room.lobbyChanged = true;
    region.changed.push_back(&room);
}

void ServerCore::FlushLobbies(double now) {
    // One member rewriting a listed property at his message rate must not make the server send
    // that rate times the lobby's size: the lobby hears only the latest state of each room, and
    // at most once an interval.
    for (size_t r = 0; r < regions_.size(); ++r) {
        Region& region = regions_[r];
        if ((region.changed.empty() && region.gone.empty()) || now < region.nextLobbyFlush)
            continue;
        // With an interval of 500 ms, a flush at 10.0 s holds a change made at 10.1 until 10.5.
        // After a quiet spell the first change leaves in the next call.
        region.nextLobbyFlush = now + config_.lobbyIntervalMs / 1000.0;
        std::vector<RoomListing> latest;
        // Removals go first: if a room vanished and another took its name within the interval, the
        // client ends with the new one listed.
        for (std::string& name : region.gone) {
            RoomListing removed;
            removed.name = std::move(name);
            removed.removed = true;
            latest.push_back(std::move(removed));
        }
        region.gone.clear();
        for (Room* room : region.changed) {
            room->lobbyChanged = false;
            if (room->visible()) {
                room->listed = true;
                // A visible room is sent whole. A hidden one is sent as removed, and only if it
                // was listed; otherwise the lobby hears nothing.
                latest.push_back(room->Listing());
            } else if (room->listed) {
                room->listed = false;
                RoomListing removed;
                removed.name = room->name();
                removed.removed = true;
                latest.push_back(std::move(removed));
            }
        }
        region.changed.clear();
        // Happens when only never-listed hidden rooms changed. SendRoomList would turn an empty
        // list into a message.
        if (latest.empty()) continue;
        std::vector<size_t> lobby;
        for (size_t i = 0; i < peers_.size(); ++i)
            if (peers_[i].inLobby && peers_[i].region == static_cast<int>(r)) lobby.push_back(i);
        // With nobody in the lobby nothing is sent, yet the listed marks have moved on; a later
        // newcomer gets the full list from JoinLobby.
        SendRoomList(lobby, latest);
    }
}

}  // namespace kravix::net
