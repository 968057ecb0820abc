/*
 * Keeps the game's side of the connection to the room server: it connects, enters and leaves
 * rooms, and mirrors the room's players, objects and streams. Requests are encoded into an outbox
 * at once and go out when it is flushed, mostly by Service, which must be called regularly.
 * Service also takes in packets, ends timed-out connections and writes object streams on the room
 * clock's ticks. Two phases guard the requests, one for the connection and one for the room, and a
 * generation counter marks when a connection has been replaced.
 */
#include "services/net/client/Client.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/Log.h"
#include "services/net/protocol/RoomClock.h"
#include "services/net/server/EmbeddedServer.h"
#include "services/net/transport/Enet.h"

namespace kravix::net {

// Seconds on the steady clock, so a change of the system time cannot trigger or delay a timeout.
double Client::Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

Client::Client(ClientSettings settings) : settings_(std::move(settings)) {
    // The kept messages of play get room for the longest of them (a shot's update with its
    // rays, a call with its arguments) now, not when the first one arrives mid-match.
    incoming_.StateRelayedSlot.values.reserve(kKeptValues);
    incoming_.StateTransformRelayedSlot.values.reserve(kKeptValues);
    incoming_.MethodCalledSlot.method.reserve(kMaxKeyBytes);
    incoming_.MethodCalledSlot.args.reserve(kKeptValues);
    outgoingCall_.method.reserve(kMaxKeyBytes);
    outgoingCall_.args.reserve(kKeptValues);
    writer_.values().reserve(kKeptValues);
    scratch_.reserve(kKeptBytes);
    outbox_.reserve(kKeptPackets);
    // A call run here at once, and one more told while a call is being told.
    for (int depth = 0; depth < 2; ++depth) {
        localCalls_.emplace_back();
        localCalls_.back().method.reserve(kMaxKeyBytes);
        localCalls_.back().args.reserve(kKeptValues);
        notifying_.emplace_back().reserve(kKeptListeners);
    }
}

// Packets still in the outbox belong to the client and are freed first. The goodbye is sent at
// once without waiting for an answer, because no Service call will follow; the peer lives inside
// the host, so the host goes last.
Client::~Client() {
    DropOutbox();
    if (peer_)
        enet_peer_disconnect_now(peer_,
                                 static_cast<enet_uint32>(DisconnectCause::DisconnectByClient));
    if (host_) enet_host_destroy(host_);
}

// Encodes a message into a packet for the outbox. True means queued, not sent: the packet waits
// for the next flush. Encoding happens here, so the caller may reuse or move from the message
// afterwards. A message outside the protocol's bounds is refused and leaves the outbox as it was.
template <Message M>
bool Client::Queue(const M& message, uint8_t channel) {
    if (!peer_ || (phase_ != Phase::Greeting && phase_ != Phase::Ready)) return false;
    scratch_.clear();
    if (!Encode(message, scratch_)) {
        Log::Warning(std::string("room service: refusing to send an out-of-bounds ") +
                     MessageName(M::kType));
        return false;
    }
    outbox_.emplace_back(MakePacket(scratch_, channel), channel);
    return true;
}

void Client::Notify(const std::function<void(ClientListener&)>& tell) {
    // A listener may add or remove listeners while being told, so the list is copied, into a
    // buffer kept for each depth of telling (a listener told of a call may make one).
    if (notifyDepth_ == notifying_.size()) notifying_.emplace_back();
    std::vector<ClientListener*>& listeners = notifying_[notifyDepth_];
    listeners.assign(listeners_.begin(), listeners_.end());
    ++notifyDepth_;
    // Lowers the depth even when a listener throws, so that the buffer can be used again.
    struct Done {
        size_t& depth;
        ~Done() { --depth; }
    } done{notifyDepth_};
    // The copy may name a listener that an earlier one has just removed and perhaps deleted, so
    // each is looked up in the live list before it is called.
    for (ClientListener* l : listeners)
        if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) tell(*l);
}

void Client::AddListener(ClientListener* listener) {
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void Client::RemoveListener(ClientListener* listener) {
    std::erase(listeners_, listener);
}

uint16_t Client::EmbeddedServerPort() const {
    return embedded_ && embedded_->running() ? embedded_->port() : 0;
}

// Starts connecting and returns true even when the attempt fails at once. Such a failure is put in
// pendingDisconnects_ and told by the next Service, so that OnDisconnected does not run inside
// this call. False means that a connection is already in progress or open.
bool Client::ConnectUsingSettings() {
    if (phase_ != Phase::Disconnected) return false;
    ++generation_;
    phase_ = Phase::Connecting;
    phaseSince_ = Now();
    std::string address = settings_.serverAddress;
    uint16_t port = settings_.port;
    // An empty address means playing on a server inside this process. It is created once and kept
    // for later connections; one that is not running is thrown away, so that the next attempt
    // starts a fresh one.
    if (address.empty()) {
        if (!embedded_)
            embedded_ = std::make_unique<EmbeddedServer>(EmbeddedServerConfig(settings_.appId));
        if (!embedded_->running()) {
            embedded_.reset();
            pendingDisconnects_.push_back(DisconnectCause::ConnectFailed);
            return true;
        }
        address = "127.0.0.1";
        port = embedded_->port();
    }
    ENetAddress target{};
    if (!EnsureEnet() || !ResolveAddress(address, port, target)) {
        Log::Warning("room service: cannot resolve " + address);
        pendingDisconnects_.push_back(DisconnectCause::ConnectFailed);
        return true;
    }
    // The host outlives a connection and is reused. It has room for one peer and no bandwidth
    // limit; the null address makes it a client that accepts no connections.
    if (!host_) host_ = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
    if (!host_) {
        pendingDisconnects_.push_back(DisconnectCause::ConnectFailed);
        return true;
    }
    host_->maximumPacketSize = kMaxServerPacketBytes;
    // The protocol version travels as the connect data, so the server has it before any message
    // arrives.
    peer_ = enet_host_connect(host_, &target, kChannelCount, ProtocolVersion());
    if (!peer_) pendingDisconnects_.push_back(DisconnectCause::ConnectFailed);
    return true;
}

void Client::Disconnect() {
    if (phase_ == Phase::Disconnected || phase_ == Phase::Disconnecting) return;
    if (!peer_) {
        EndConnection(DisconnectCause::DisconnectByClient);
        return;
    }
    // Whatever was queued before the goodbye goes out first: enet_peer_disconnect_later waits
    // until the peer's queued packets are sent. The connection then ends in Service, on the
    // server's confirmation or after the wait there.
    FlushOutbox();
    enet_peer_disconnect_later(peer_,
                               static_cast<enet_uint32>(DisconnectCause::DisconnectByClient));
    enet_host_flush(host_);
    phase_ = Phase::Disconnecting;
    phaseSince_ = Now();
}

bool Client::IsConnected() const {
    return phase_ == Phase::Greeting || phase_ == Phase::Ready;
}

// False while a room is being entered or left, since other room requests would be refused then.
bool Client::IsConnectedAndReady() const {
    return phase_ == Phase::Ready &&
           (roomPhase_ == RoomPhase::None || roomPhase_ == RoomPhase::InRoom);
}

// The single way back to Disconnected. All state is reset before the listeners are told, so one of
// them may call ConnectUsingSettings from OnDisconnected. The raised generation lets a running
// Service notice and stop. Resetting the peer sends nothing to the server.
void Client::EndConnection(DisconnectCause cause) {
    ++generation_;
    DropOutbox();
    if (peer_) enet_peer_reset(peer_);
    peer_ = nullptr;
    phase_ = Phase::Disconnected;
    inLobby_ = false;
    roomListAvailable_ = true;
    handoff_.reset();
    region_.clear();
    ClearRoom();
    roomPhase_ = RoomPhase::None;
    Notify([&](ClientListener& l) { l.OnDisconnected(cause); });
}

// Stream handlers are not touched here; they stay until ClearStreamHandlers. Object numbering
// starts again at 1 for the next room.
void Client::ClearRoom() {
    room_ = RoomState{};
    players_.clear();
    objects_.clear();
    streams_.clear();
    actor_ = master_ = 0;
    nextObjectIndex_ = 1;
}

bool Client::JoinLobby() {
    if (phase_ != Phase::Ready || roomPhase_ != RoomPhase::None || inLobby_) return false;
    return Queue(net::JoinLobby{});
}

bool Client::LeaveLobby() {
    if (phase_ != Phase::Ready || !inLobby_) return false;
    return Queue(net::LeaveLobby{});
}

bool Client::CanEnterRoom() const {
    return phase_ == Phase::Ready && roomPhase_ == RoomPhase::None;
}

bool Client::CreateRoom(std::string_view name, const RoomOptions& options) {
    if (!CanEnterRoom()) return false;
    net::CreateRoom m;
    m.name = std::string(name);
    m.maxPlayers = options.maxPlayers;
    m.open = options.isOpen;
    m.visible = options.isVisible;
    m.properties = options.customRoomProperties;
    m.lobbyProperties = options.customRoomPropertiesForLobby;
    m.playerProperties = localProperties_;
    // The phase changes only once the request is queued, so a refused message leaves the client
    // free to try again. From Joining on, CanEnterRoom turns down a second request.
    if (!Queue(m)) return false;
    creating_ = std::move(m);
    entering_ = Operation::CreateRoom;
    roomPhase_ = RoomPhase::Joining;
    return true;
}

bool Client::JoinRoom(std::string_view name) {
    if (!CanEnterRoom()) return false;
    if (!Queue(net::JoinRoom{std::string(name), localProperties_, {}})) return false;
    creating_.reset();
    entering_ = Operation::JoinRoom;
    roomPhase_ = RoomPhase::Joining;
    return true;
}

bool Client::JoinRandomRoom(const Properties& expected, uint8_t maxPlayers) {
    if (!CanEnterRoom()) return false;
    if (!Queue(net::JoinRandomRoom{expected, maxPlayers, localProperties_})) return false;
    creating_.reset();
    entering_ = Operation::JoinRandomRoom;
    roomPhase_ = RoomPhase::Joining;
    return true;
}

bool Client::LeaveRoom(bool becomeInactive) {
    if (roomPhase_ != RoomPhase::InRoom && roomPhase_ != RoomPhase::Joining) return false;
    if (!Queue(net::LeaveRoom{becomeInactive})) return false;
    // The room is emptied at once, without waiting for the server's answer, so lookups find no
    // players or objects while leaving.
    ClearRoom();
    roomPhase_ = RoomPhase::Leaving;
    return true;
}

const Player* Client::FindPlayer(int32_t actor) const {
    for (const Player& p : players_)
        if (p.actorNumber == actor) return &p;
    return nullptr;
}

Player* Client::MutablePlayer(int32_t actor) {
    for (Player& p : players_)
        if (p.actorNumber == actor) return &p;
    return nullptr;
}

bool Client::SetLocalPlayerProperties(const Properties& changes) {
    if (!InRoom()) {
        localProperties_.Merge(changes);
        return true;
    }
    // Applied when the server echoes the change, so that every client sees one order.
    return Queue(SetPlayerProperties{changes});
}

bool Client::SetRoomProperties(const Properties& changes) {
    return IsMasterClient() && Queue(net::SetRoomProperties{changes});
}

// Both flags travel in one message, so the one that is not changing is sent with its present
// value.
bool Client::SetRoomOpen(bool open) {
    return IsMasterClient() && Queue(SetRoomFlags{open, room_.isVisible});
}

bool Client::SetRoomVisible(bool visible) {
    return IsMasterClient() && Queue(SetRoomFlags{room_.isOpen, visible});
}

int32_t Client::Instantiate(std::string_view resource, const Vector3& position,
                            const Quaternion& rotation, uint8_t group, ValueArray data) {
    if (!InRoom() || nextObjectIndex_ >= kObjectsPerActor) return 0;
    // Each actor numbers its objects in a range of its own, so clients can pick ids without asking
    // the server. If kObjectsPerActor were 1000, the second object of actor 3 would get 3002.
    // Index 0 is not used, and 0 is returned for failure.
    const int32_t id = actor_ * kObjectsPerActor + nextObjectIndex_;
    net::CreateObject m{id, std::string(resource), position, rotation, group, std::move(data)};
    // The index moves on only after queueing, so a refused message uses up no id. The resource and
    // data can be moved afterwards because the packet already holds its own copy.
    if (!Queue(m)) return 0;
    ++nextObjectIndex_;
    AddObject(
        {id, actor_, std::move(m.resource), position, rotation, group, std::move(m.data), true});
    return id;
}

const NetworkedObject* Client::FindObject(int32_t id) const {
    for (const NetworkedObject& o : objects_)
        if (o.id == id) return &o;
    return nullptr;
}

bool Client::Rpc(int32_t objectId, std::string_view method, RpcTarget target, ValueArray args) {
    return Rpc(objectId, method, target, std::span<const Value>(args));
}

bool Client::Rpc(int32_t objectId, std::string_view method, RpcTarget target,
                 std::span<const Value> args) {
    if (!InRoom()) return false;
    outgoingCall_.objectId = objectId;
    outgoingCall_.method.assign(method);
    outgoingCall_.target = static_cast<uint8_t>(target);
    outgoingCall_.args.assign(args.begin(), args.end());
    // Queued before it runs here, so a call that cannot be sent does not run on this client alone.
    if (!Queue(outgoingCall_)) return false;
    if (target != RpcTarget::All) return true;
    // A listener may make another call while being told of this one. Each nesting level has its
    // own RemoteCall, so the inner call does not overwrite the arguments the outer one is still
    // reading.
    if (localDepth_ == localCalls_.size()) localCalls_.emplace_back();
    RemoteCall& local = localCalls_[localDepth_++];
    local.objectId = objectId;
    local.method.assign(method);
    local.args.assign(args.begin(), args.end());
    local.sender = actor_;
    Notify([&](ClientListener& l) { l.OnRemoteCall(local); });
    --localDepth_;
    return true;
}

bool Client::RaiseEvent(uint8_t code, Value content, ReceiverGroup receivers, bool reliable) {
    if (!InRoom()) return false;
    return Queue(net::RaiseEvent{code, static_cast<uint8_t>(receivers), std::move(content)},
                 reliable ? kReliableChannel : kUnreliableChannel);
}

void Client::SetStreamHandlers(int32_t objectId, StreamWrite write, StreamRead read) {
    handlers_[objectId] = Handlers{std::move(write), std::move(read)};
}

void Client::ClearStreamHandlers(int32_t objectId) {
    handlers_.erase(objectId);
}

// Stores the pose without sending it; SerializeStates sends the latest one at the next write tick,
// so several calls between ticks cost one message.
void Client::SetObjectTransform(int32_t objectId, const Vector3& position,
                                const Quaternion& rotation) {
    const NetworkedObject* object = FindObject(objectId);
    if (!object || !object->isMine) return;
    streams_[objectId].ownPose = Pose{position, rotation};
}

std::optional<Pose> Client::ObjectTransform(int32_t objectId) const {
    return ObjectTransformAt(objectId, Now());
}

std::optional<Pose> Client::ObjectTransformAt(int32_t objectId, double time) const {
    const NetworkedObject* object = FindObject(objectId);
    if (!object) return std::nullopt;
    const auto it = streams_.find(objectId);
    if (it != streams_.end()) {
        // An own object shows its pose as set, without the playback delay.
        if (it->second.ownPose) return it->second.ownPose;
        // Played back one and a half updates late, so that the next update is usually in.
        if (!it->second.received.empty())
            return it->second.received.Sample(time, 1.5 / serializationRate_);
    }
    return Pose{object->position, object->rotation};
}

void Client::SetSendRate(int perSecond) {
    // The lower limit of 1 keeps a zero or negative rate out of the tick arithmetic; the playback
    // delay divides by the serialization rate, which is held to the same range.
    sendRate_ = std::clamp(perSecond, 1, 1000);
}

void Client::SetSerializationRate(int perSecond) {
    serializationRate_ = std::clamp(perSecond, 1, 1000);
}

// Moves only the offset added to the local clock, so the connection timeouts measured with Now()
// are not disturbed.
void Client::SetRoomClock(int32_t tickPhaseUs) {
    roomClockOffset_ = NearestRoomClockOffset(roomClockOffset_, tickPhaseUs, Now());
}

// Writes one update for each own object that has a handler or a pose. With a pose the values
// travel in the transform message, otherwise in a plain state message.
void Client::SerializeStates() {
    for (const NetworkedObject& object : objects_) {
        if (!object.isMine) continue;
        ObjectStream& stream = streams_[object.id];
        const auto h = handlers_.find(object.id);
        if (h == handlers_.end() && !stream.ownPose) continue;
        ValueArray& values = WriteStream(h != handlers_.end() ? &h->second.write : nullptr);
        const int32_t sequence = stream.nextSequence;
        // Wraps to 0 after the largest int32_t, because going past it would be signed overflow.
        stream.nextSequence = sequence == 0x7FFFFFFF ? 0 : sequence + 1;
        if (stream.ownPose) {
            outgoingTransform_.objectId = object.id;
            outgoingTransform_.sequence = sequence;
            outgoingTransform_.position = stream.ownPose->position;
            outgoingTransform_.rotation = stream.ownPose->rotation;
            // Swapping lends the values to the message without copying them. The second swap hands
            // them back, so both sides keep their storage for the next object.
            outgoingTransform_.values.swap(values);
            Queue(outgoingTransform_, kUnreliableChannel);
            outgoingTransform_.values.swap(values);
        } else {
            QueueState(object.id, sequence, values);
        }
    }
    if (!IsMasterClient()) return;
    // Scene objects stream from the master client.
    for (auto& [id, h] : handlers_) {
        // Instantiated objects have ids of at least kObjectsPerActor for actor numbers from 1 up,
        // so lower ids are left for scene objects.
        if (id >= kObjectsPerActor || !h.write) continue;
        ObjectStream& stream = streams_[id];
        QueueState(id, stream.nextSequence++, WriteStream(&h.write));
    }
}

ValueArray& Client::WriteStream(const StreamWrite* write) {
    // One writer serves every stream: its values keep their storage from tick to tick.
    writer_.values().clear();
    if (write && *write) (*write)(writer_);
    return writer_.values();
}

void Client::QueueState(int32_t objectId, int32_t sequence, ValueArray& values) {
    outgoingState_.objectId = objectId;
    outgoingState_.sequence = sequence;
    outgoingState_.values.swap(values);
    Queue(outgoingState_, kUnreliableChannel);
    outgoingState_.values.swap(values);
}

void Client::FlushOutbox() {
    if (!peer_) {
        DropOutbox();
        return;
    }
    for (auto& [packet, channel] : outbox_) {
        // A successful send passes the packet to ENet; after a failed one it is still ours and
        // must be freed.
        if (enet_peer_send(peer_, channel, packet) != 0) enet_packet_destroy(packet);
    }
    outbox_.clear();
    enet_host_flush(host_);
}

void Client::DropOutbox() {
    for (auto& [packet, channel] : outbox_)
        enet_packet_destroy(packet);
    outbox_.clear();
}

void Client::SendOutgoingCommands() {
    if (!host_) return;
    FlushOutbox();
}

void Client::Service() {
    const uint32_t generation = generation_;
    if (!pendingDisconnects_.empty()) {
        const DisconnectCause cause = pendingDisconnects_.front();
        // One failed attempt is told once: the first cause is used and the others are dropped.
        pendingDisconnects_.clear();
        EndConnection(cause);
        return;
    }
    if (!host_) return;
    ENetEvent event;
    // Handling an event may end the connection, and a listener may even open a new one. The
    // generation then differs and the loop stops, so the rest of this call does not act on the new
    // connection.
    while (generation == generation_ && enet_host_service(host_, &event, 0) > 0) {
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT:
                phase_ = Phase::Greeting;
                // The wait starts again here, so the greeting gets the full connect timeout of its
                // own.
                phaseSince_ = Now();
                Queue(Hello{settings_.appId, handoff_ ? handoff_->region : settings_.fixedRegion});
                // The greeting goes out now, since the send ticks below might hold it back.
                FlushOutbox();
                break;
            case ENET_EVENT_TYPE_RECEIVE:
                OnPacket(event.packet->data, event.packet->dataLength);
                enet_packet_destroy(event.packet);
                break;
            case ENET_EVENT_TYPE_DISCONNECT: {
                // ENet has already reset this peer, so it is forgotten before EndConnection could
                // reset it again.
                peer_ = nullptr;
                DisconnectCause cause = DisconnectCauseFromCode(event.data);
                // Our own phase outweighs the server's code: a goodbye we asked for counts as
                // ours, and a loss before the connection stood is a failed connect. A loss without
                // a code is taken for a timeout.
                if (phase_ == Phase::Disconnecting)
                    cause = DisconnectCause::DisconnectByClient;
                else if (phase_ == Phase::Connecting)
                    cause = DisconnectCause::ConnectFailed;
                else if (cause == DisconnectCause::None)
                    cause = DisconnectCause::ServerTimeout;
                EndConnection(cause);
                break;
            }
            case ENET_EVENT_TYPE_NONE:
                break;
        }
    }
    if (generation != generation_) return;
    const double now = Now();
    const double waited = now - phaseSince_;
    if ((phase_ == Phase::Connecting || phase_ == Phase::Greeting) &&
        waited * 1000.0 > settings_.connectTimeoutMs) {
        EndConnection(DisconnectCause::ConnectFailed);
        return;
    }
    // A server that does not confirm our goodbye is let go after a second.
    if (phase_ == Phase::Disconnecting && waited > 1.0) {
        EndConnection(DisconnectCause::DisconnectByClient);
        return;
    }
    // Streams are written, and everything queued is sent, on the room clock's ticks: the same
    // instants for every member, so that what a room sends reaches the server together.
    // A tick is due once the room clock has passed a tick after the last one; a clock set back a
    // little therefore never writes a tick twice, and a new rate applies from its next tick.
    const double roomNow = now + roomClockOffset_;
    const auto passedTick = [roomNow](double last, int rate) {
        // At rate 10, a last time of 5.04 is in tick 50: 5.09 is still in it, 5.11 is in tick 51
        // and due. Several missed ticks give one write, not a burst.
        return std::floor(roomNow * rate) > std::floor(last * rate);
    };
    if (InRoom() && passedTick(lastWriteAt_, serializationRate_)) {
        lastWriteAt_ = roomNow;
        SerializeStates();
    } else if (outbox_.empty() || !passedTick(lastSendAt_, sendRate_)) {
        return;
    }
    // A write tick counts as a send as well, so the queued messages that went out with it do not
    // cause another flush in the same send tick.
    lastSendAt_ = roomNow;
    FlushOutbox();
}

}  // namespace kravix::net
