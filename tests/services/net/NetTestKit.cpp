/*
 * Runs server, clients and raw peers together in the test's own thread. Pump is the centre: each
 * turn polls the server, services every peer passed to it, then asks the caller's condition, and
 * the connecting and entering helpers are built on it. Messages sent between pumps therefore get
 * their answers in a later pump, and a peer left out of the lists is not serviced.
 */
#include "tests/services/net/NetTestKit.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "services/net/transport/Enet.h"

namespace kravix::net::test {

double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool Recorder::Saw(const std::string& line) const {
    return std::find(log.begin(), log.end(), line) != log.end();
}

TestClient::TestClient(uint16_t port, std::string region) {
    ClientSettings s;
    s.serverAddress = "127.0.0.1";
    s.port = port;
    s.fixedRegion = std::move(region);
    client.settings() = s;
    client.SetSendRate(1000);
    client.SetSerializationRate(1000);
    client.AddListener(&seen);
}

TestClient::~TestClient() {
    // `seen` is declared after `client` and so is destroyed before it. Removing the listener first
    // keeps the client from holding a pointer to a dead recorder.
    client.RemoveListener(&seen);
}

RawPeer::RawPeer() {
    EnsureEnet();
    // A null address makes a host that takes no incoming connections. It has one peer slot, and
    // the zeros leave bandwidth unlimited.
    host_ = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
}

RawPeer::~RawPeer() {
    // The peer belongs to the host, so the notice goes out before the host is destroyed. A peer
    // already disconnected needs none.
    if (peer_ && connected_ && !disconnected_) enet_peer_disconnect_now(peer_, 0);
    if (host_) enet_host_destroy(host_);
}

bool RawPeer::Connect(uint16_t port, uint32_t connectData) {
    ENetAddress address{};
    if (!host_ || !ResolveAddress("127.0.0.1", port, address)) return false;
    peer_ = enet_host_connect(host_, &address, kChannelCount, connectData);
    // Success means that the attempt has begun. `connected_` turns true when Service sees the
    // connect event.
    return peer_ != nullptr;
}

void RawPeer::SendBytes(const std::vector<uint8_t>& bytes, uint8_t channel) {
    enet_peer_send(peer_, channel, MakePacket(bytes, channel));
    // Sends the packet now instead of at the next Service.
    enet_host_flush(host_);
}

void RawPeer::WithholdNextReliable(uint8_t channel) {
    // ENet numbers reliable commands per channel; skipping a number is a packet never sent.
    ++peer_->channels[channel].outgoingReliableSequenceNumber;
}

void RawPeer::Service() {
    ENetEvent event;
    // A zero timeout drains the events already waiting without blocking the pump.
    while (host_ && enet_host_service(host_, &event, 0) > 0) {
        if (event.type == ENET_EVENT_TYPE_CONNECT) connected_ = true;
        if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
            disconnected_ = true;
            disconnectData_ = event.data;
        }
        if (event.type == ENET_EVENT_TYPE_RECEIVE) {
            Decoded d =
                Decode(std::span<const uint8_t>(event.packet->data, event.packet->dataLength),
                       Direction::ToClient);
            if (d.ok()) received.push_back(std::move(d.message));
            // ENet hands a received packet to the caller, who must destroy it. Decoding comes
            // first because the span points into its data.
            enet_packet_destroy(event.packet);
        }
    }
}

ServerConfig LoopbackConfig() {
    ServerConfig config;
    config.address = "127.0.0.1";
    // Port 0 lets the system pick a free one, which tests read back from server.port().
    config.port = 0;
    config.onlineIntervalMs = 100;
    return config;
}

bool Pump(Server& server, const std::vector<TestClient*>& clients,
          const std::function<bool()>& done, int timeoutMs, const std::vector<RawPeer*>& raws) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        server.Poll(1);
        for (TestClient* c : clients)
            c->client.Service();
        for (RawPeer* r : raws)
            r->Service();
        // The condition is checked before the deadline, so it is evaluated at least once and a
        // success on the last turn counts. A condition that stays false makes a fixed wait.
        if (done()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
    }
}

bool ConnectClient(Server& server, TestClient& c) {
    if (!c.client.ConnectUsingSettings()) return false;
    return Pump(server, {&c}, [&] { return c.client.IsConnectedAndReady(); });
}

bool EnterRoom(Server& server, TestClient& c, const std::string& name, bool create,
               const RoomOptions& options) {
    if (!c.client.IsConnectedAndReady() && !ConnectClient(server, c)) return false;
    const bool sent = create ? c.client.CreateRoom(name, options) : c.client.JoinRoom(name);
    if (!sent) return false;
    return Pump(server, {&c}, [&] { return c.client.InRoom(); });
}

bool RawEnterRoom(Server& server, RawPeer& raw, const std::string& room, bool create,
                  const std::vector<TestClient*>& others) {
    if (!raw.Connect(server.port(), ProtocolVersion())) return false;
    if (!Pump(server, others, [&] { return raw.connected(); }, 3000, {&raw})) return false;
    raw.Send(Hello{"kravix", ""});
    if (!Pump(server, others, [&] { return raw.Last<Welcome>() != nullptr; }, 3000, {&raw}))
        return false;
    if (create) {
        CreateRoom m;
        m.name = room;
        m.open = m.visible = true;
        raw.Send(m);
    } else {
        raw.Send(JoinRoom{room, {}});
    }
    // Last searches everything received so far, so this wait suits a peer entering its first room.
    return Pump(server, others, [&] { return raw.Last<Joined>() != nullptr; }, 3000, {&raw});
}

}  // namespace kravix::net::test
