#pragma once
// One line of the lobby's room list: name, map, mode, players and view, and whether it can be
// entered; a click selects the room.
#include <cstdint>
#include <string_view>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace kravix {

class MultiplayerLauncher;

// The template of one room line: its background, then the stripe behind the mark, the mark and
// the texts.
inline constexpr std::string_view kRoomItemTemplate = "lobby/roomItem";
inline constexpr float kRoomLineHeight = 44.0f;
inline constexpr float kRoomLineWidth = 960.0f;

class RoomItem : public MonoBehaviour {
  public:
    Ref<MultiplayerLauncher> mLauncher;
    Ref<Text> roomName;
    Ref<Text> mapName;
    Ref<Text> modeName;
    Ref<Text> players;
    Ref<Text> view;
    Ref<Image> playMode;
    uint8_t mapCode = 0;
    bool canEnter = false;

    void Click();
};

// Registers the room line template; safe to call often.
void RegisterRoomItemTemplate();

}  // namespace kravix
