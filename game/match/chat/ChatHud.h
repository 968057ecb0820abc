#pragma once
// The chat's pieces on the match HUD: the chat button under the health bars on the left, the chat
// area under it, and the input panel with its field and the buttons that send to everybody
// and to the team.
#include <memory>

#include "engine/core/Transform.h"

namespace kravix {

class ChatManager;
class NetworkSystem;
struct MultiplayerRoomState;

// `parent` is a screen-covering rectangle (the HUD's canvas).
ChatManager* BuildChatHud(Transform* parent, NetworkSystem* network,
                          std::shared_ptr<MultiplayerRoomState> room);

}  // namespace kravix
