#pragma once
// The lobby: the backdrop, the region and online line, the quick-play and room-list tabs, the
// map list with its description and minimap, the live room list with its join button, the room
// creation panel, the loading indicator and the connection error panel.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"

namespace kravix {

class MultiplayerLauncher;
class MapsSelected;
class NetworkSystem;

struct LobbyScreen {
    Ref<MultiplayerLauncher> launcher;
    Ref<MapsSelected> maps;
    // The enter buttons: quick play on the chosen map, and joining the chosen room.
    Ref<Button> play;
    Ref<Button> join;
    Ref<Button> createOpen;
    Ref<Button> create;
    Ref<Button> back;
    Ref<Button> retry;
    Ref<Button> fastTab;
    Ref<Button> roomTab;
    // Map buttons of the quick-play list and of the creation panel, by map code order.
    std::vector<Ref<Button>> mapButtons;
    std::vector<Ref<Button>> createMapButtons;
};

// `network` is the room service the screen uses; the shared one when null.
LobbyScreen BuildLobby(NetworkSystem* network = nullptr);

}  // namespace kravix
