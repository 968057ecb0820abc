#pragma once
// The game's side of the room service. Everything runs on the caller's thread: operations queue
// messages, Service() (called by the engine between frames) receives, applies and notifies the
// listeners, writes the state streams at the serialization rate and sends at the send rate.
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "services/net/client/ClientListener.h"
#include "services/net/client/ClientTypes.h"
#include "services/net/client/Stream.h"
#include "services/net/client/TransformBuffer.h"
#include "services/net/protocol/MessageCodec.h"

struct _ENetHost;
struct _ENetPeer;
struct _ENetPacket;

namespace kravix::net {

class EmbeddedServer;

class Client {
  public:
    explicit Client(ClientSettings settings = {});
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Connection.
    ClientSettings& settings() { return settings_; }
    // Connects with the stored settings (starting the embedded server when no server address is
    // set); false when a connection is already up or under way.
    bool ConnectUsingSettings();
    void Disconnect();
    bool IsConnected() const;
    // Connected to the service and not in the middle of entering or leaving a room.
    bool IsConnectedAndReady() const;
    const std::string& CurrentRegion() const { return region_; }
    const std::string& FixedRegion() const { return settings_.fixedRegion; }
    void SetFixedRegion(std::string_view region) { settings_.fixedRegion = std::string(region); }
    int CountOfPlayersOnline() const { return playersOnline_; }
    // The embedded server's port, 0 when none runs.
    uint16_t EmbeddedServerPort() const;

    // Lobby.
    bool JoinLobby();
    bool LeaveLobby();
    bool InLobby() const { return inLobby_; }
    // False while the servers' shared room list cannot be read: the lobby shows this server's
    // rooms only.
    bool RoomListAvailable() const { return roomListAvailable_; }

    // Rooms. The operations answer through the listeners; false when they cannot be sent now.
    bool CreateRoom(std::string_view name, const RoomOptions& options);
    bool JoinRoom(std::string_view name);
    bool JoinRandomRoom(const Properties& expected, uint8_t maxPlayers);
    // Leaving as an inactive player is the same as leaving.
    bool LeaveRoom(bool becomeInactive = false);
    bool InRoom() const { return roomPhase_ == RoomPhase::InRoom; }
    // The current room, null outside one.
    const RoomState* CurrentRoom() const { return InRoom() ? &room_ : nullptr; }
    // Players by actor number, the local one included.
    const std::vector<Player>& PlayerList() const { return players_; }
    const Player* FindPlayer(int32_t actor) const;
    const Player* LocalPlayer() const { return FindPlayer(actor_); }
    int32_t LocalActorNumber() const { return InRoom() ? actor_ : 0; }
    // Merged into the local player's properties; outside a room they go with the next join.
    bool SetLocalPlayerProperties(const Properties& changes);
    // Room properties and flags change from the master client only; false elsewhere.
    bool SetRoomProperties(const Properties& changes);
    bool SetRoomOpen(bool open);
    bool SetRoomVisible(bool visible);
    bool IsMasterClient() const { return InRoom() && master_ == actor_; }
    const Player* MasterClient() const { return FindPlayer(master_); }
    // Sends everything queued now instead of at the next send tick.
    void SendOutgoingCommands();
    // Accepted for the game's sake; scenes are not synchronised by the service.
    void SetAutomaticallySyncScene(bool on) { autoSyncScene_ = on; }
    bool AutomaticallySyncScene() const { return autoSyncScene_; }

    // Networked objects. Creates one owned by the local player; 0 when not in a room.
    int32_t Instantiate(std::string_view resource, const Vector3& position,
                        const Quaternion& rotation, uint8_t group, ValueArray data);
    const NetworkedObject* FindObject(int32_t id) const;
    // Live objects in creation order.
    const std::vector<NetworkedObject>& Objects() const { return objects_; }
    // A remote call on an object (ids below kObjectsPerActor are the scene's).
    bool Rpc(int32_t objectId, std::string_view method, RpcTarget target, ValueArray args);
    // The same from arguments that stay the caller's: they are copied into storage the client
    // keeps, also for a call run here at once.
    bool Rpc(int32_t objectId, std::string_view method, RpcTarget target,
             std::span<const Value> args);
    bool Rpc(int32_t objectId, std::string_view method, RpcTarget target,
             std::initializer_list<Value> args) {
        return Rpc(objectId, method, target, std::span<const Value>(args.begin(), args.size()));
    }
    bool RaiseEvent(uint8_t code, Value content, ReceiverGroup receivers, bool reliable);

    // State streams. The writer runs at the serialization rate on the owner (the master client for
    // scene objects); the reader runs on every other client for each newer update.
    using StreamWrite = std::function<void(StreamWriter&)>;
    using StreamRead = std::function<void(StreamReader&)>;
    void SetStreamHandlers(int32_t objectId, StreamWrite write, StreamRead read);
    void ClearStreamHandlers(int32_t objectId);
    // Owner: the object's pose, sent with its next state update.
    void SetObjectTransform(int32_t objectId, const Vector3& position, const Quaternion& rotation);
    // The pose to show for an object now: interpolated from the received updates for copies.
    std::optional<Pose> ObjectTransform(int32_t objectId) const;
    std::optional<Pose> ObjectTransformAt(int32_t objectId, double time) const;
    int SendRate() const { return sendRate_; }
    void SetSendRate(int perSecond);
    int SerializationRate() const { return serializationRate_; }
    void SetSerializationRate(int perSecond);

    // Notifications go to every listener; a listener removes itself before it dies.
    void AddListener(ClientListener* listener);
    void RemoveListener(ClientListener* listener);
    // Receives, applies and notifies, then streams and sends when their ticks are due.
    void Service();

    const ClientStats& stats() const { return stats_; }
    // The clock of ObjectTransformAt, in seconds.
    static double Now();

  private:
    enum class Phase : uint8_t { Disconnected, Connecting, Greeting, Ready, Disconnecting };
    enum class RoomPhase : uint8_t { None, Joining, InRoom, Leaving };

    struct ObjectStream {
        int32_t lastSequence = -1;
        int32_t nextSequence = 0;
        TransformBuffer received;
        std::optional<Pose> ownPose;
    };
    struct Handlers {
        StreamWrite write;
        StreamRead read;
    };

    // Client.cpp
    template <Message M>
    bool Queue(const M& message, uint8_t channel = kReliableChannel);
    void FlushOutbox();
    void DropOutbox();
    void SerializeStates();
    void EndConnection(DisconnectCause cause);
    void ClearRoom();
    bool CanEnterRoom() const;
    void Notify(const std::function<void(ClientListener&)>& tell);

    // ClientDispatch.cpp
    void OnPacket(const uint8_t* data, size_t size);
    void Dispatch(MessageSlots& slots, MessageType type);
    ValueArray& WriteStream(const StreamWrite* write);
    void QueueState(int32_t objectId, int32_t sequence, ValueArray& values);
    void Handle(Welcome& m);
    void Handle(PlayersOnline& m);
    void Handle(LobbyJoined& m);
    void Handle(LobbyLeft& m);
    void Handle(RoomList& m);
    void Handle(Joined& m);
    void Handle(OperationFailed& m);
    void Handle(LeftRoom& m);
    void Handle(PlayerEntered& m);
    void Handle(PlayerLeft& m);
    void Handle(RoomPropertiesChanged& m);
    void Handle(RoomFlagsChanged& m);
    void Handle(PlayerPropertiesChanged& m);
    void Handle(ObjectCreated& m);
    void Handle(MethodCalled& m);
    void Handle(EventRaised& m);
    void Handle(StateRelayed& m);
    void Handle(StateTransformRelayed& m);
    void Handle(RoomClock& m);
    void Handle(RoomElsewhere& m);
    void Handle(RoomListState& m);
    // Takes the room's clock from a phase the server stamped as it sent it.
    void SetRoomClock(int32_t tickPhaseUs);
    void AddObject(NetworkedObject object);
    // Whether a state update may be applied: from the owner and newer than the last one.
    ObjectStream* AcceptState(int32_t sender, int32_t objectId, int32_t sequence);
    void ReadState(int32_t sender, int32_t objectId, const ValueArray& values);
    Player* MutablePlayer(int32_t actor);

    ClientSettings settings_;
    std::unique_ptr<EmbeddedServer> embedded_;
    _ENetHost* host_ = nullptr;
    _ENetPeer* peer_ = nullptr;
    Phase phase_ = Phase::Disconnected;
    double phaseSince_ = 0.0;
    // Bumped whenever the connection changes, so that a notification that reconnects stops the
    // handling of packets from the old connection.
    uint32_t generation_ = 0;
    std::string region_;
    int playersOnline_ = 0;
    bool inLobby_ = false;
    bool roomListAvailable_ = true;
    // The room being entered is hosted by another server: the client reconnects there by itself
    // and enters with the ticket this server gave, invisibly to the game.
    struct Handoff {
        std::string region;
        std::string room;
        std::string token;
    };
    std::optional<Handoff> handoff_;
    // The room operation under way, and the room creation, repeated on the other server when
    // sent there; its failure there is told as the failure of what the game asked for.
    Operation entering_ = Operation::JoinRoom;
    std::optional<net::CreateRoom> creating_;
    bool autoSyncScene_ = true;

    RoomPhase roomPhase_ = RoomPhase::None;
    RoomState room_;
    std::vector<Player> players_;
    int32_t actor_ = 0;
    int32_t master_ = 0;
    Properties localProperties_;
    int32_t nextObjectIndex_ = 1;
    std::vector<NetworkedObject> objects_;
    std::unordered_map<int32_t, ObjectStream> streams_;
    std::unordered_map<int32_t, Handlers> handlers_;

    std::vector<std::pair<_ENetPacket*, uint8_t>> outbox_;
    std::vector<uint8_t> scratch_;
    // Reused from packet to packet and call to call, so that steady traffic allocates nothing.
    // Values the kept messages hold without growing: a soldier's update with 32 rays is about 80.
    static constexpr size_t kKeptValues = 128;
    // Bytes of the longest message of play encoded, and listeners a client has.
    static constexpr size_t kKeptBytes = 4096;
    static constexpr size_t kKeptListeners = 8;
    // Messages queued between two sends: a frame of heavy fire queues a few dozen.
    static constexpr size_t kKeptPackets = 64;
    MessageSlots incoming_;
    bool decoding_ = false;
    CallMethod outgoingCall_;
    // Calls to all run here at once, one per depth: a listener may make another.
    std::deque<RemoteCall> localCalls_;
    size_t localDepth_ = 0;
    StreamWriter writer_;
    SendState outgoingState_;
    SendStateTransform outgoingTransform_;
    std::deque<std::vector<ClientListener*>> notifying_;
    size_t notifyDepth_ = 0;
    int sendRate_ = 30;
    int serializationRate_ = 10;
    // Our clock plus this is the room's clock, on whose ticks streams are written and sends go.
    double roomClockOffset_ = 0.0;
    // Room-clock times of the last stream write and the last send.
    double lastWriteAt_ = 0.0;
    double lastSendAt_ = 0.0;

    std::vector<ClientListener*> listeners_;
    // Failures found before anything reached the wire, told at the next Service().
    std::vector<DisconnectCause> pendingDisconnects_;
    ClientStats stats_;
};

}  // namespace kravix::net
