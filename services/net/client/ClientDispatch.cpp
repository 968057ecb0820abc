// What the client does with each message from the server.
#include <algorithm>
#include <memory>

#include "engine/core/Log.h"
#include "services/net/client/Client.h"
#include "services/net/transport/Enet.h"

namespace kravix::net {

// Decodes one packet into a set of message slots and hands the filled slot to Dispatch. The slots
// live as long as the handling does, so what a listener receives by reference from a message must
// be copied if it is to be kept: the next packet decodes into the same storage.
void Client::OnPacket(const uint8_t* data, size_t size) {
    // A packet read while another is handled takes slots of its own.
    std::unique_ptr<MessageSlots> nested;
    // decoding_ is still set when a notification leads back here before the outer packet is
    // finished. Decoding into incoming_ then would overwrite the message the outer handler is
    // still reading. The destructor of done clears the flag on each way out, but only for the
    // outermost call, as a nested one returns while incoming_ is still in use.
    if (decoding_) nested = std::make_unique<MessageSlots>();
    MessageSlots& slots = nested ? *nested : incoming_;
    const bool outermost = !decoding_;
    decoding_ = true;
    struct Done {
        bool& flag;
        bool reset;
        ~Done() {
            if (reset) flag = false;
        }
    } done{decoding_, outermost};
    MessageType type = MessageType::Count;
    const DecodeError error =
        Decode(std::span<const uint8_t>(data, size), Direction::ToClient, slots, type);
    // A malformed packet is counted and dropped, and the connection stays up.
    if (error != DecodeError::None) {
        ++stats_.malformedPackets;
        Log::Debug(std::string("room service: dropped a malformed packet: ") +
                   DecodeErrorName(error));
        return;
    }
    Dispatch(slots, type);
}

// Picks the slot that matches the type and calls the Handle overload for it. The cases come from
// the protocol's message list, so a new message to the client needs a Handle overload before this
// compiles.
void Client::Dispatch(MessageSlots& slots, MessageType type) {
    const auto handle = [&]<class M>(M& m) {
        // For messages that do not go to the client the body is discarded at compile time, so they
        // need no Handle overload.
        if constexpr (M::kDirection == Direction::ToClient) {
            // Before the welcome nothing else is expected.
            if (phase_ == Phase::Ready || std::is_same_v<M, Welcome>) Handle(m);
        }
    };
    switch (type) {
#define KRAVIX_NET_DISPATCH(Name, Dir) \
    case MessageType::Name:            \
        handle(slots.Name##Slot);      \
        return;
#define KRAVIX_NET_DISPATCH_SKIP(...)
        KRAVIX_NET_MESSAGES(KRAVIX_NET_DISPATCH, KRAVIX_NET_DISPATCH_SKIP, KRAVIX_NET_DISPATCH_SKIP)
#undef KRAVIX_NET_DISPATCH
#undef KRAVIX_NET_DISPATCH_SKIP
        case MessageType::Count:
            return;
    }
}

// Ends the greeting, and a welcome in any other phase is ignored. After a hand-off roomPhase_ is
// still Joining, so the room request is repeated here and the new server's Joined or
// OperationFailed is accepted as the answer to the game's first request.
void Client::Handle(Welcome& m) {
    if (phase_ != Phase::Greeting) return;
    phase_ = Phase::Ready;
    phaseSince_ = Now();
    region_ = m.region;
    playersOnline_ = m.playersOnline;
    if (handoff_) {
        // Sent here to enter a room: the game still waits for that, not for a new connection.
        const Handoff h = std::move(*handoff_);
        // Moving out of the optional leaves it engaged. Without the reset a later welcome would be
        // taken for a hand-off again, and RoomElsewhere would be refused from then on.
        handoff_.reset();
        if (creating_) {
            // Works on a copy, so that creating_ keeps the request as it was first made.
            net::CreateRoom create = *creating_;
            create.name = h.room;
            create.token = h.token;
            Queue(create);
        } else {
            Queue(net::JoinRoom{h.room, localProperties_, h.token});
        }
        FlushOutbox();
        return;
    }
    Notify([](ClientListener& l) { l.OnConnectedToMaster(); });
}

// Moves the connection to the server that hosts the room, without telling the game. It applies
// only while a room is being entered, and a second redirect is ignored until the new server's
// welcome has cleared handoff_.
void Client::Handle(RoomElsewhere& m) {
    if (roomPhase_ != RoomPhase::Joining || !host_ || handoff_) return;
    ENetAddress target{};
    // Resolved before anything is torn down, so handoff_ is set only once there is an address to
    // connect to.
    if (!ResolveAddress(m.address, static_cast<uint16_t>(m.port), target)) {
        Log::Warning("room service: cannot resolve the room's server " + m.address);
        EndConnection(DisconnectCause::ConnectFailed);
        return;
    }
    handoff_ = Handoff{region_, std::move(m.name), std::move(m.token)};
    DropOutbox();
    // This form of disconnect raises no event for the old peer, so the move does not look like a
    // lost connection. It also frees the peer's slot at once for the connect below.
    if (peer_)
        enet_peer_disconnect_now(peer_,
                                 static_cast<enet_uint32>(DisconnectCause::DisconnectByClient));
    // Whatever else the old connection delivered this round is not for the new one.
    ++generation_;
    // The lobby belonged to the old connection. The flag is cleared without OnLeftLobby, as the
    // game is not to notice the move.
    inLobby_ = false;
    phase_ = Phase::Connecting;
    phaseSince_ = Now();
    peer_ = enet_host_connect(host_, &target, kChannelCount, ProtocolVersion());
    // Left for the next Service() to tell, instead of notifying from inside the handling of a
    // packet.
    if (!peer_) pendingDisconnects_.push_back(DisconnectCause::ConnectFailed);
}

void Client::Handle(RoomListState& m) {
    if (roomListAvailable_ == m.available) return;
    roomListAvailable_ = m.available;
    Notify([&](ClientListener& l) { l.OnRoomListAvailability(m.available); });
}

void Client::Handle(PlayersOnline& m) {
    playersOnline_ = m.count;
}

void Client::Handle(LobbyJoined&) {
    inLobby_ = true;
    Notify([](ClientListener& l) { l.OnJoinedLobby(); });
}

void Client::Handle(LobbyLeft&) {
    inLobby_ = false;
    Notify([](ClientListener& l) { l.OnLeftLobby(); });
}

// A list that arrives after the lobby was left, or after a room was entered, is dropped.
void Client::Handle(RoomList& m) {
    if (!inLobby_) return;
    Notify([&](ClientListener& l) { l.OnRoomListUpdate(m.rooms); });
}

// Accepted only while entering, so a late or repeated answer cannot replace the current room. The
// whole room state is in place before OnJoinedRoom, so listeners can query it from there.
void Client::Handle(Joined& m) {
    if (roomPhase_ != RoomPhase::Joining) return;
    ClearRoom();
    roomPhase_ = RoomPhase::InRoom;
    inLobby_ = false;
    room_.name = m.name;
    room_.maxPlayers = m.maxPlayers;
    room_.isOpen = m.open;
    room_.isVisible = m.visible;
    room_.customProperties = std::move(m.properties);
    room_.propertiesListedInLobby = std::move(m.lobbyProperties);
    // Set before the loop below, which compares with it: with actor_ 2 and players 1 and 2, only
    // the entry for 2 is marked local.
    actor_ = m.actor;
    master_ = m.master;
    for (PlayerInfo& p : m.players)
        players_.push_back({p.actor, p.actor == actor_, std::move(p.properties)});
    room_.playerCount = static_cast<int>(players_.size());
    // Takes over the properties as the server holds them, so that the next join carries the same
    // ones.
    if (const Player* me = LocalPlayer()) localProperties_ = me->customProperties;
    SetRoomClock(m.tickPhaseUs);
    // The first states leave at once, then on the room's ticks.
    lastWriteAt_ = lastSendAt_ = 0.0;
    Notify([](ClientListener& l) { l.OnJoinedRoom(); });
}

// The phase goes back to None before the notification, so a listener no longer sees an attempt
// under way.
void Client::Handle(OperationFailed& m) {
    if (roomPhase_ != RoomPhase::Joining) return;
    // entering_ holds what the game asked for, not what was last sent. A random join that was
    // redirected goes to the second server as a plain JoinRoom, yet its refusal is told through
    // OnJoinRandomFailed.
    roomPhase_ = RoomPhase::None;
    // After a hand-off the other server answers a join; the game asked for what it asked for.
    switch (entering_) {
        case Operation::CreateRoom:
            Notify([&](ClientListener& l) { l.OnCreateRoomFailed(m.code, m.message); });
            break;
        case Operation::JoinRoom:
            Notify([&](ClientListener& l) { l.OnJoinRoomFailed(m.code, m.message); });
            break;
        case Operation::JoinRandomRoom:
            Notify([&](ClientListener& l) { l.OnJoinRandomFailed(m.code, m.message); });
            break;
    }
}

void Client::Handle(LeftRoom&) {
    if (roomPhase_ != RoomPhase::Leaving) return;
    roomPhase_ = RoomPhase::None;
    Notify([](ClientListener& l) { l.OnLeftRoom(); });
    // Out of the room the client is back with the service itself.
    Notify([](ClientListener& l) { l.OnConnectedToMaster(); });
}

// An actor already in the list is ignored, which keeps actor numbers unique in players_.
void Client::Handle(PlayerEntered& m) {
    if (!InRoom() || FindPlayer(m.player.actor)) return;
    players_.push_back({m.player.actor, false, std::move(m.player.properties)});
    room_.playerCount = static_cast<int>(players_.size());
    // A copy, because a listener may cause players_ to change, which would leave a reference into
    // it dangling.
    const Player entered = players_.back();
    Notify([&](ClientListener& l) { l.OnPlayerEnteredRoom(entered); });
}

// Removes the player, his objects and their streams first and notifies afterwards, so listeners
// see the room as it is without him. The copies in left and destroyed keep what the notifications
// still need.
void Client::Handle(PlayerLeft& m) {
    if (!InRoom()) return;
    const auto it = std::find_if(players_.begin(), players_.end(),
                                 [&](const Player& p) { return p.actorNumber == m.actor; });
    if (it == players_.end()) return;
    const Player left = *it;
    players_.erase(it);
    room_.playerCount = static_cast<int>(players_.size());
    const bool masterChanged = master_ != m.master;
    master_ = m.master;
    std::vector<NetworkedObject> destroyed;
    for (const NetworkedObject& o : objects_)
        if (o.owner == m.actor) destroyed.push_back(o);
    std::erase_if(objects_, [&](const NetworkedObject& o) { return o.owner == m.actor; });
    for (const NetworkedObject& o : destroyed)
        streams_.erase(o.id);
    // Scene streams restart with the new master: the old master's sequence means nothing now.
    if (masterChanged) {
        for (auto& [id, stream] : streams_) {
            if (id >= kObjectsPerActor) continue;
            // AcceptState takes only sequences above the last one. If the old master had reached
            // 500, the new master's 0, 1, 2 would be dropped as stale; from -1, his 0 passes.
            // nextSequence restarts too, in case this client is the new master.
            stream.lastSequence = -1;
            stream.nextSequence = 0;
        }
    }

    const uint32_t generation = generation_;
    Notify([&](ClientListener& l) { l.OnPlayerLeftRoom(left); });
    if (masterChanged) {
        // Looked up after the first notification, which may have changed the room; if the master
        // is not found, no switch is told.
        if (const Player* master = MasterClient()) {
            const Player copy = *master;
            Notify([&](ClientListener& l) { l.OnMasterClientSwitched(copy); });
        }
    }
    for (const NetworkedObject& o : destroyed) {
        // A listener may have changed the connection in an earlier notification, and the remaining
        // objects then belong to a room that is gone.
        if (generation != generation_) return;
        Notify([&](ClientListener& l) { l.OnObjectDestroyed(o); });
    }
}

// Listeners get only the changed properties; the merged set is in CurrentRoom().
void Client::Handle(RoomPropertiesChanged& m) {
    if (!InRoom()) return;
    room_.customProperties.Merge(m.properties);
    Notify([&](ClientListener& l) { l.OnRoomPropertiesUpdate(m.properties); });
}

// No listener is told of this; the game reads the flags from CurrentRoom().
void Client::Handle(RoomFlagsChanged& m) {
    if (!InRoom()) return;
    room_.isOpen = m.open;
    room_.isVisible = m.visible;
}

void Client::Handle(PlayerPropertiesChanged& m) {
    if (!InRoom()) return;
    Player* player = MutablePlayer(m.actor);
    if (!player) return;
    player->customProperties.Merge(m.properties);
    // Keeps the set sent with the next join in step with the room's.
    if (player->isLocal) localProperties_ = player->customProperties;
    const Player copy = *player;
    Notify([&](ClientListener& l) { l.OnPlayerPropertiesUpdate(copy, m.properties); });
}

// Stores the object before telling the listeners, who can then find it by its id. They get a copy,
// since objects_ may reallocate if a listener causes another object to be added.
void Client::AddObject(NetworkedObject object) {
    objects_.push_back(std::move(object));
    // Its stream's entry now, rather than with its first state mid-match.
    streams_.try_emplace(objects_.back().id);
    const NetworkedObject copy = objects_.back();
    Notify([&](ClientListener& l) { l.OnObjectCreated(copy); });
}

void Client::Handle(ObjectCreated& m) {
    // A repeated id is ignored, so an object is neither listed nor announced twice.
    if (!InRoom() || FindObject(m.object.id)) return;
    ObjectInfo& o = m.object;
    AddObject({o.id, o.owner, std::move(o.resource), o.position, o.rotation, o.group,
               std::move(o.data), o.owner == actor_});
}

void Client::Handle(MethodCalled& m) {
    if (!InRoom()) return;
    // The message's storage is lent to the call and taken back, for the next packet to reuse.
    RemoteCall call{m.objectId, {}, {}, m.sender};
    call.method.swap(m.method);
    call.args.swap(m.args);
    Notify([&](ClientListener& l) { l.OnRemoteCall(std::as_const(call)); });
    m.method.swap(call.method);
    m.args.swap(call.args);
}

void Client::Handle(EventRaised& m) {
    if (!InRoom()) return;
    const EventData event{m.code, std::move(m.content), m.sender};
    Notify([&](ClientListener& l) { l.OnEvent(event); });
}

// Returns the stream to update, or null when the update is to be ignored. Scene objects are
// checked against the master alone and need no entry in objects_; others must be known, owned by
// the sender and not ours.
Client::ObjectStream* Client::AcceptState(int32_t sender, int32_t objectId, int32_t sequence) {
    if (!InRoom()) return nullptr;
    // The server already checks this; a copy never takes state from anyone but the owner.
    if (objectId < kObjectsPerActor) {
        if (sender != master_) return nullptr;
    } else {
        const NetworkedObject* object = FindObject(objectId);
        if (!object || object->owner != sender || object->isMine) return nullptr;
    }
    // Creates the entry if there is none yet, as can be the case for a scene object. Its
    // lastSequence of -1 lets sequence 0 through.
    ObjectStream& stream = streams_[objectId];
    // Gaps are fine, going back is not: after 7, a 9 is accepted and an 8 that comes later is
    // dropped and counted. Both kinds of state message share this one counter.
    if (sequence <= stream.lastSequence) {
        ++stats_.staleStatesDropped;
        return nullptr;
    }
    stream.lastSequence = sequence;
    return &stream;
}

// Without a read handler the values are skipped, but their sequence has already been used up, so a
// handler set later starts with the next update.
void Client::ReadState(int32_t sender, int32_t objectId, const ValueArray& values) {
    const auto h = handlers_.find(objectId);
    if (h == handlers_.end() || !h->second.read) return;
    StreamReader reader(values, sender);
    h->second.read(reader);
}

void Client::Handle(RoomClock& m) {
    if (InRoom()) SetRoomClock(m.tickPhaseUs);
}

void Client::Handle(StateRelayed& m) {
    if (!AcceptState(m.sender, m.objectId, m.sequence)) return;
    ReadState(m.sender, m.objectId, m.values);
}

void Client::Handle(StateTransformRelayed& m) {
    ObjectStream* stream = AcceptState(m.sender, m.objectId, m.sequence);
    if (!stream) return;
    // Stamped with the local arrival time, on the same clock ObjectTransformAt uses. The stream is
    // used before ReadState, because the game's handler may change streams_ and leave the pointer
    // invalid.
    stream->received.Add(Now(), Pose{m.position, m.rotation});
    // The object's entry takes the newest pose as received, with no interpolation. A scene object
    // without an entry keeps its pose in the stream only.
    for (NetworkedObject& o : objects_) {
        if (o.id != m.objectId) continue;
        o.position = m.position;
        o.rotation = m.rotation;
    }
    ReadState(m.sender, m.objectId, m.values);
}

}  // namespace kravix::net
