#pragma once
// What every match scene adds to its map for the room: the match controller, room entry, the
// find panel, the waiting room with both teams' columns and counts, and the error panel that
// leads back to the lobby.
#include <memory>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/Selectable.h"

namespace kravix {

class ChatManager;
class MultiplayerConnecter;
struct CombatHud;
class MultiplayerGameMode;
class NetworkSystem;
struct MultiplayerRoomState;
struct MatchScene;
struct PlayerView;

struct RoomEntry {
    std::shared_ptr<MultiplayerRoomState> room;
    Ref<MultiplayerGameMode> game;
    Ref<MultiplayerConnecter> connecter;
    Ref<GameObject> waitingRoom;
    // The error layer (the panel's grandparent), its box (the parent) and the panel.
    Ref<GameObject> errorLayer;
    Ref<GameObject> errorBox;
    Ref<Button> toLobby;
    // Fills a room made by name with bots; only its creator has it.
    Ref<Button> addBots;
    Ref<ChatManager> chat;
};

// Builds the room's objects in the active scene, on a canvas of their own; `network` is the room
// service to play through (the shared one when null).
RoomEntry BuildRoomEntry(NetworkSystem* network = nullptr);

// Puts the match on the player's HUD: kills into its feed, and the room chat on `canvas`.
void WireMatchHud(RoomEntry& r, const CombatHud& hud, Transform* canvas);

// The match's places on the map: the spawn points, the podium and, in plant-the-bomb, the sites
// and the bomb at its start.
void PlaceMatchOnMap(RoomEntry& r, const MatchScene& scene);

// The local player's plant, defuse and drop buttons in plant-the-bomb; nothing in other modes.
void WireBombControls(RoomEntry& r, const PlayerView& view);

// Adds BuildRoomEntry to every match scene; safe to call often.
void RegisterRoomEntryStep();

}  // namespace kravix
