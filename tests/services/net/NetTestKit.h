#pragma once
// Shared pieces of the room service tests: a loopback server, clients that record what they
// are told, a hand-driven ENet peer for traffic no honest client sends, and a pump that runs
// them all until a condition holds.
#include <enet/enet.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "services/net/client/Client.h"
#include "services/net/protocol/MessageCodec.h"
#include "services/net/server/Server.h"

namespace kravix::net::test {

// Everything a client was told, in order.
struct Recorder : ClientListener {
    std::vector<std::string> log;
    std::vector<DisconnectCause> disconnects;
    std::vector<std::vector<RoomListing>> roomLists;
    std::vector<int32_t> failures;
    std::vector<Player> entered, left, masters;
    std::vector<std::pair<Player, Properties>> playerChanges;
    std::vector<Properties> roomChanges;
    std::vector<NetworkedObject> created, destroyed;
    std::vector<RemoteCall> calls;
    std::vector<EventData> events;

    void OnConnectedToMaster() override { log.push_back("master"); }
    void OnDisconnected(DisconnectCause c) override {
        log.push_back("disconnected");
        disconnects.push_back(c);
    }
    void OnJoinedLobby() override { log.push_back("lobby"); }
    void OnLeftLobby() override { log.push_back("left lobby"); }
    void OnRoomListUpdate(const std::vector<RoomListing>& rooms) override {
        roomLists.push_back(rooms);
    }
    void OnJoinedRoom() override { log.push_back("joined"); }
    void OnLeftRoom() override { log.push_back("left room"); }
    void OnCreateRoomFailed(int32_t code, const std::string&) override {
        log.push_back("create failed");
        failures.push_back(code);
    }
    void OnJoinRoomFailed(int32_t code, const std::string&) override {
        log.push_back("join failed");
        failures.push_back(code);
    }
    void OnJoinRandomFailed(int32_t code, const std::string&) override {
        log.push_back("join random failed");
        failures.push_back(code);
    }
    void OnPlayerEnteredRoom(const Player& p) override { entered.push_back(p); }
    void OnPlayerLeftRoom(const Player& p) override {
        log.push_back("player left");
        left.push_back(p);
    }
    void OnMasterClientSwitched(const Player& p) override {
        log.push_back("master switched");
        masters.push_back(p);
    }
    void OnRoomPropertiesUpdate(const Properties& p) override { roomChanges.push_back(p); }
    void OnPlayerPropertiesUpdate(const Player& p, const Properties& c) override {
        playerChanges.emplace_back(p, c);
    }
    void OnObjectCreated(const NetworkedObject& o) override { created.push_back(o); }
    void OnObjectDestroyed(const NetworkedObject& o) override {
        log.push_back("object destroyed");
        destroyed.push_back(o);
    }
    void OnEvent(const EventData& e) override { events.push_back(e); }
    void OnRemoteCall(const RemoteCall& c) override { calls.push_back(c); }

    bool Saw(const std::string& line) const;
};

// A client with its recorder, sending at once on every Service().
struct TestClient {
    explicit TestClient(uint16_t port, std::string region = "");
    ~TestClient();
    Client client;
    Recorder seen;
};

// A hand-driven peer speaking raw ENet.
class RawPeer {
  public:
    RawPeer();
    ~RawPeer();
    bool Connect(uint16_t port, uint32_t connectData);
    void SendBytes(const std::vector<uint8_t>& bytes, uint8_t channel = kReliableChannel);
    template <Message M>
    void Send(const M& m, uint8_t channel = kReliableChannel) {
        std::vector<uint8_t> bytes;
        EncodeTrusted(m, bytes);
        SendBytes(bytes, channel);
    }
    // Leaves out the next reliable packet on `channel`: the server then holds everything sent
    // after it, waiting for one that never comes.
    void WithholdNextReliable(uint8_t channel = kReliableChannel);
    // Services the host: decodes what arrives, notes a disconnection.
    void Service();
    bool connected() const { return connected_; }
    bool disconnected() const { return disconnected_; }
    uint32_t disconnectData() const { return disconnectData_; }
    std::vector<AnyMessage> received;
    template <class M>
    const M* Last() const {
        for (auto it = received.rbegin(); it != received.rend(); ++it)
            if (const M* m = std::get_if<M>(&*it)) return m;
        return nullptr;
    }

  private:
    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
    bool connected_ = false;
    bool disconnected_ = false;
    uint32_t disconnectData_ = 0;
};

ServerConfig LoopbackConfig();

// Seconds on the steady clock, for timing within a test.
double Now();

// Polls the server and services the clients and raw peers until `done` or `timeoutMs`.
bool Pump(Server& server, const std::vector<TestClient*>& clients,
          const std::function<bool()>& done, int timeoutMs = 3000,
          const std::vector<RawPeer*>& raws = {});

// Connects a test client and pumps until it is connected to the master.
bool ConnectClient(Server& server, TestClient& c);
// Connects, then creates (name non-empty) or joins the room and pumps until inside.
bool EnterRoom(Server& server, TestClient& c, const std::string& name, bool create,
               const RoomOptions& options = {});

// Connects a raw peer, greets the server and joins (or creates) a room the honest way.
bool RawEnterRoom(Server& server, RawPeer& raw, const std::string& room, bool create,
                  const std::vector<TestClient*>& others = {});

}  // namespace kravix::net::test
