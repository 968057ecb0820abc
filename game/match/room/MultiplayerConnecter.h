#pragma once
// Room entry of a match scene: creates the named room, joins it, or plays quick (a random
// matching room, else a new one); takes a team slot, publishes it and has the service create the
// local soldier with the whole loadout; shows the waiting room's team counts; leaves on exit, on
// disconnection and when the application goes to the background.
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "game/common/GameEvent.h"
#include "game/match/room/NetworkBehaviour.h"

namespace kravix {

class ChatManager;
class MatchController;
struct MultiplayerRoomState;

class MultiplayerConnecter : public NetworkBehaviour {
  public:
    // Shown while the room is found; its third child is the status text.
    Ref<GameObject> findPanel;
    Ref<GameObject> errorPanel;
    Ref<Text> team1Count;
    Ref<Text> team2Count;
    Ref<Text> roomState;
    Ref<Transform> tabTeam1;
    Ref<Transform> tabTeam2;
    // Announces players who leave the running match; none, no announcement.
    Ref<ChatManager> chat;
    std::shared_ptr<GameEvent> waitForStart = std::make_shared<GameEvent>();
    std::shared_ptr<GameEvent> onDisconnect = std::make_shared<GameEvent>();
    std::shared_ptr<GameEvent> startMatchFailed = std::make_shared<GameEvent>();
    void Awake() override;
    void Start() override;
    void Update() override;

    void CreatePlayer();
    void ErrorPanelActivate();
    void ExitRoom();
    void updText();
    void TryGameStart();
    void LocalPlayerCreated();
    // The application went to the background (true) or came back.
    void OnApplicationPause(bool paused);

    // The slot this player holds, none until one is chosen.
    std::optional<int32_t> slot() const { return slot_; }
    bool soldierCreated() const { return created_; }

    void OnJoinedRoom() override;
    void OnCreateRoomFailed(int32_t code, const std::string& message) override;
    void OnJoinRoomFailed(int32_t code, const std::string& message) override;
    void OnJoinRandomFailed(int32_t code, const std::string& message) override;
    void OnPlayerLeftRoom(const net::Player& p) override;
    void OnPlayerPropertiesUpdate(const net::Player& p, const net::Properties& changed) override;
    void OnObjectCreated(const net::NetworkedObject& o) override;
    void OnDisconnected(net::DisconnectCause cause) override;

  private:
    void RoomEntry();
    void CreateQuickRoom();
    void SetStatus(std::string_view text);
    // Re-checks the slot against the others' and creates the soldier once it is final.
    void SettleSlot();
    void Leave();
    MatchController* Match() const;

    std::shared_ptr<MultiplayerRoomState> room_;
    std::optional<int32_t> slot_;
    bool created_ = false;
    // When the room was entered (the network clock), to stop waiting for a stuck earlier player.
    double waitingSince_ = 0.0;
};

}  // namespace kravix
