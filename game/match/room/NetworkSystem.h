#pragma once
// The game's side of the room service: it owns the room client, services it at the start of
// every frame, and turns every networked soldier the service creates into a "Controller" in the
// scene, set up from its instantiation data and entered in the player registry, and keeps the
// soldiers' poses in step through the service's position synchronisation. One of them,
// Shared(), lives for the whole process; tests make several, one per player.
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "game/match/mode/SoldierSync.h"
#include "services/net/client/Client.h"

namespace kravix {

class GameObject;
struct MultiplayerRoomState;

class NetworkSystem : public EngineSystem, public net::ClientListener {
  public:
    // `room` defaults to the process-wide room state.
    explicit NetworkSystem(net::ClientSettings settings = {},
                           std::shared_ptr<MultiplayerRoomState> room = nullptr);
    ~NetworkSystem() override;
    NetworkSystem(const NetworkSystem&) = delete;
    NetworkSystem& operator=(const NetworkSystem&) = delete;

    net::Client& client() { return client_; }
    const std::shared_ptr<MultiplayerRoomState>& roomState() const { return room_; }
    // The scene object of a networked object, null when there is none (or it is gone).
    GameObject* FindObject(int32_t id) const;
    // The soldier object of a player, null when he has none here.
    GameObject* FindSoldier(int32_t actor) const;

    // The process-wide system, made on first use with the settings given to ConfigureShared.
    static NetworkSystem& Shared();
    // Settings of the shared system: before its first use, or they replace those of the next
    // connection.
    static void ConfigureShared(const net::ClientSettings& settings);
    // Ends the shared system (leaving, disconnecting, stopping the embedded server) before the
    // process's statics go.
    static void ShutdownShared();

    void OnFrameBegin() override;
    void OnReset() override { objects_.clear(); }

    void OnObjectCreated(const net::NetworkedObject& o) override;
    void OnObjectDestroyed(const net::NetworkedObject& o) override;
    void OnLeftRoom() override { DropObjects(); }
    void OnDisconnected(net::DisconnectCause) override { DropObjects(); }
    const SoldierSyncStats& syncStats() const { return syncStats_; }
    // Lets every networked object go without destroying it: the soldiers stay in the scene as
    // plain objects when the room is left (the result screen).
    void ReleaseObjects();

  private:
    void DropObjects();
    // Our soldiers' poses go out with their next update; the others' come in, interpolated.
    void SyncPoses();

    net::Client client_;
    std::shared_ptr<MultiplayerRoomState> room_;
    std::unordered_map<int32_t, Ref<GameObject>> objects_;
    SoldierSyncStats syncStats_;
};

}  // namespace kravix
