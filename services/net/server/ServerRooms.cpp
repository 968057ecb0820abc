#include "services/net/server/ServerCore.h"

#include <algorithm>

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

}  // namespace

Room* ServerCore::RoomOf(size_t index) {
    Room* room = peers_[index].room;
    if (!room) Reject(index);
    return room;
}

void ServerCore::Fail(size_t index, Operation operation, int32_t code, const char* message) {
    Reject(index);
    OperationFailed failed;
    failed.operation = static_cast<uint8_t>(operation);
    failed.code = code;
    failed.message = message;
    Send(index, failed);
}

void ServerCore::Handle(size_t index, JoinLobby&) {
    Peer& peer = peers_[index];
    if (peer.room || peer.inLobby) {
        Reject(index);
        return;
    }
    peer.inLobby = true;
    Send(index, LobbyJoined{});
    std::vector<RoomListing> listings;
    for (const auto& room : regions_[peer.region].rooms)
        if (room->listed) listings.push_back(room->Listing());
    SendRoomList(index, listings);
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

void ServerCore::SendRoomList(size_t index, const std::vector<RoomListing>& listings) {
    // An empty list still tells a newcomer that there is nothing.
    size_t at = 0;
    do {
        RoomList list;
        const size_t n = std::min<size_t>(kMaxRoomsPerList, listings.size() - at);
        list.rooms.assign(listings.begin() + at, listings.begin() + at + n);
        Send(index, list);
        at += n;
    } while (at < listings.size());
}

std::string ServerCore::UniqueRoomName(const Region& region) {
    std::string name;
    do {
        name = "room-" + region.code + "-" + std::to_string(nextRoomSerial_++);
    } while (region.byName.contains(name));
    return name;
}

void ServerCore::Handle(size_t index, CreateRoom& m) {
    Peer& peer = peers_[index];
    Region& region = regions_[peer.region];
    if (peer.room) {
        Fail(index, Operation::CreateRoom, kCodeInvalidOperation, "already in a room");
        return;
    }
    if (!m.name.empty() && region.byName.contains(m.name)) {
        Fail(index, Operation::CreateRoom, kCodeRoomExists, "a room with this name exists");
        return;
    }
    if (EncodedSize(m.properties) > kMaxRoomPropertiesBytes ||
        EncodedSize(m.playerProperties) > kMaxPlayerPropertiesBytes) {
        Fail(index, Operation::CreateRoom, kCodeInvalidOperation, "properties too large");
        return;
    }
    std::string name = m.name.empty() ? UniqueRoomName(region) : m.name;
    auto room = std::make_unique<Room>(name, nextRoomSerial_++, m);
    Room& created = *room;
    region.byName.emplace(std::move(name), room.get());
    region.rooms.push_back(std::move(room));
    stats_.rooms.fetch_add(1, std::memory_order_relaxed);
    Enter(index, region, created, std::move(m.playerProperties));
}

void ServerCore::Handle(size_t index, JoinRoom& m) {
    Peer& peer = peers_[index];
    Region& region = regions_[peer.region];
    if (peer.room) {
        Fail(index, Operation::JoinRoom, kCodeInvalidOperation, "already in a room");
        return;
    }
    const auto it = region.byName.find(m.name);
    if (it == region.byName.end()) {
        Fail(index, Operation::JoinRoom, kCodeRoomMissing, "no room with this name");
        return;
    }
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
    Enter(index, region, room, std::move(m.playerProperties));
}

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
    // The oldest matching room first, so that rooms fill up one after another.
    for (const auto& room : region.rooms) {
        if (!room->accepting() || !room->visible()) continue;
        if (m.maxPlayers != 0 && room->maxPlayers() != m.maxPlayers) continue;
        if (!room->properties().Includes(m.expectedProperties)) continue;
        Enter(index, region, *room, std::move(m.playerProperties));
        return;
    }
    Fail(index, Operation::JoinRandomRoom, kCodeNoMatch, "no matching room");
}

void ServerCore::Enter(size_t index, Region& region, Room& room, Properties playerProperties) {
    Peer& peer = peers_[index];
    peer.inLobby = false;
    peer.room = &room;
    peer.actor = room.AddMember(index, std::move(playerProperties));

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
    Send(index, joined);
    // Every live object, in creation order, for the newcomer to build.
    for (const RoomObject& object : room.objects())
        Send(index, ObjectCreated{object.info});

    SendToRoom(room, PlayerEntered{{peer.actor, room.members().back().properties}}, peer.actor);
    ReportRoom(region, room);
}

void ServerCore::LeaveRoomOf(size_t index) {
    Peer& peer = peers_[index];
    Room* room = peer.room;
    if (!room) return;
    const int32_t actor = peer.actor;
    peer.room = nullptr;
    peer.actor = 0;
    room->RemoveMember(actor);
    Region& region = regions_[peer.region];
    if (!room->empty()) {
        SendToRoom(*room, PlayerLeft{actor, room->master()}, 0);
        ReportRoom(region, *room);
        return;
    }
    if (room->listed) {
        RoomListing gone;
        gone.name = room->name();
        gone.removed = true;
        region.pending.push_back(std::move(gone));
    }
    region.byName.erase(room->name());
    std::erase_if(region.rooms, [&](const std::unique_ptr<Room>& r) { return r.get() == room; });
    stats_.rooms.fetch_sub(1, std::memory_order_relaxed);
}

void ServerCore::Handle(size_t index, LeaveRoom&) {
    // Leaving as an inactive player is leaving: nobody keeps a seat for him. The answer comes
    // even outside a room, so that a client which gave up joining hears that it is out.
    LeaveRoomOf(index);
    Send(index, LeftRoom{});
}

void ServerCore::Handle(size_t index, SetRoomProperties& m) {
    Room* room = RoomOf(index);
    if (!room) return;
    if (!room->MergeProperties(m.properties)) {
        Reject(index);
        return;
    }
    SendToRoom(*room, RoomPropertiesChanged{m.properties}, 0);
    if (room->TouchesLobbyProperties(m.properties))
        ReportRoom(regions_[peers_[index].region], *room);
}

void ServerCore::Handle(size_t index, SetRoomFlags& m) {
    Room* room = RoomOf(index);
    if (!room) return;
    if (room->open() == m.open && room->visible() == m.visible) return;
    room->SetFlags(m.open, m.visible);
    SendToRoom(*room, RoomFlagsChanged{m.open, m.visible}, 0);
    ReportRoom(regions_[peers_[index].region], *room);
}

void ServerCore::Handle(size_t index, SetPlayerProperties& m) {
    Room* room = RoomOf(index);
    if (!room) return;
    RoomMember* member = room->FindMember(peers_[index].actor);
    if (!member || !room->MergeMemberProperties(*member, m.properties)) {
        Reject(index);
        return;
    }
    SendToRoom(*room, PlayerPropertiesChanged{member->actor, m.properties}, 0);
}

void ServerCore::Handle(size_t index, CreateObject& m) {
    Room* room = RoomOf(index);
    if (!room) return;
    const int32_t actor = peers_[index].actor;
    if (!room->CanCreateObject(actor, m.id)) {
        Reject(index);
        return;
    }
    ObjectInfo info{m.id,       actor,   std::move(m.resource), m.position,
                    m.rotation, m.group, std::move(m.data)};
    SendToRoom(*room, ObjectCreated{info}, actor);
    room->AddObject(std::move(info));
}

void ServerCore::Handle(size_t index, CallMethod& m) {
    Room* room = RoomOf(index);
    if (!room) return;
    if (m.objectId >= kObjectsPerActor && !room->FindObject(m.objectId)) {
        Reject(index);
        return;
    }
    const int32_t sender = peers_[index].actor;
    const MethodCalled call{sender, m.objectId, std::move(m.method), std::move(m.args)};
    receivers_.clear();
    switch (static_cast<RpcTarget>(m.target)) {
        case RpcTarget::All:  // the sender has run it already
        case RpcTarget::Others:
            for (const RoomMember& member : room->members())
                if (member.actor != sender) receivers_.push_back(member.peer);
            break;
        case RpcTarget::AllViaServer:
            for (const RoomMember& member : room->members())
                receivers_.push_back(member.peer);
            break;
        case RpcTarget::MasterClient:
            receivers_.push_back(room->FindMember(room->master())->peer);
            break;
    }
    if (!receivers_.empty()) Relay(Pack(call, kReliableChannel), kReliableChannel);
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
        case ReceiverGroup::All:
            for (const RoomMember& member : room->members())
                receivers_.push_back(member.peer);
            break;
        case ReceiverGroup::MasterClient:
            receivers_.push_back(room->FindMember(room->master())->peer);
            break;
    }
    if (!receivers_.empty()) Relay(Pack(event, channel), channel);
}

bool ServerCore::AcceptState(size_t index, Room& room, int32_t objectId, int32_t sequence,
                             const Vector3* position, const Quaternion* rotation) {
    const int32_t sender = peers_[index].actor;
    if (objectId < kObjectsPerActor) {
        if (sender != room.master()) {
            Reject(index);
            return false;
        }
        if (room.AcceptSceneSequence(objectId, sequence)) return true;
        stats_.staleStatesDropped.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    RoomObject* object = room.FindObject(objectId);
    if (!object || object->info.owner != sender) {
        Reject(index);
        return false;
    }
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
    Relay(Pack(relayed, kUnreliableChannel), kUnreliableChannel);
}

void ServerCore::Handle(size_t index, SendStateTransform& m) {
    Room* room = RoomOf(index);
    if (!room || !AcceptState(index, *room, m.objectId, m.sequence, &m.position, &m.rotation))
        return;
    const int32_t sender = peers_[index].actor;
    receivers_.clear();
    for (const RoomMember& member : room->members())
        if (member.actor != sender) receivers_.push_back(member.peer);
    if (receivers_.empty()) return;
    const StateTransformRelayed relayed{sender,     m.objectId, m.sequence,
                                        m.position, m.rotation, std::move(m.values)};
    Relay(Pack(relayed, kUnreliableChannel), kUnreliableChannel);
}

void ServerCore::ReportRoom(Region& region, Room& room) {
    if (room.visible()) {
        room.listed = true;
        region.pending.push_back(room.Listing());
    } else if (room.listed) {
        room.listed = false;
        RoomListing gone;
        gone.name = room.name();
        gone.removed = true;
        region.pending.push_back(std::move(gone));
    }
}

void ServerCore::FlushLobbies() {
    for (size_t r = 0; r < regions_.size(); ++r) {
        Region& region = regions_[r];
        if (region.pending.empty()) continue;
        // Only the last change of each room matters.
        std::vector<RoomListing> latest;
        for (auto it = region.pending.rbegin(); it != region.pending.rend(); ++it)
            if (std::none_of(latest.begin(), latest.end(),
                             [&](const RoomListing& l) { return l.name == it->name; }))
                latest.push_back(std::move(*it));
        std::reverse(latest.begin(), latest.end());
        region.pending.clear();
        for (size_t i = 0; i < peers_.size(); ++i)
            if (peers_[i].inLobby && peers_[i].region == static_cast<int>(r))
                SendRoomList(i, latest);
    }
}

}  // namespace kravix::net
